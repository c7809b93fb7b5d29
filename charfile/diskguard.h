// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The guard of a save against another program's change: what a window remembers of a character on
// disk, how the bytes found there now differ from it, and what this program's own saves wrote.

#include "charfile/charactersheet.h"
#include "charfile/fileaccess.h"
#include "charfile/gameinfo.h"
#include "charfile/gamelayout.h"
#include "charfile/sheetmerge.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

namespace quenfar {

// Which file a character was loaded from or last saved to, and how long that file was then. A file
// renamed over the path, or one grown or cut short, no longer matches; a save in place keeps both.
struct FileStamp {
    FileIdentity identity;
    qint64 length = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The bytes a character is compared by, as a window keeps them: the character's own (the whole
// record of a roster; the bytes its fields lie in, at the start of a file of one character) and,
// for a file of one character, a digest of the rest of the bytes compared. Any change to any
// compared byte changes one or the other, while a window holds the few bytes a merge needs and not
// the file.
struct CharacterBytes {
    QByteArray character;
    // BLAKE2b-256 of the compared bytes after the character's; empty for a roster record.
    QByteArray restDigest;

    friend bool operator==(const CharacterBytes &, const CharacterBytes &) = default;
};

// A character as a window last knew it on disk: the file's stamp, and the bytes the character was
// read from or last written as. A save compares the bytes, not the stamp.
struct CharacterOnDisk {
    FileStamp stamp;
    CharacterBytes bytes;
};

// A file of one character is compared whole up to this many bytes; a bigger one by its first bytes,
// among which the character lies.
constexpr qint64 MaxComparedFileBytes = 1 << 20;

// The bytes a character is compared by start at its record and take the whole record, or for a file
// of one character the whole file (up to a bound); fewer where the file ends sooner.
qint64 comparedLength(const GameInfo &game, qint64 start, qint64 fileLength);

// Reads the compared bytes of the character starting at `start` in the opened file of this length,
// the rest of a file of one character in pieces that are digested and let go; false, with the
// file's reason, where a read fails.
bool readCompared(FileAccess &file, const GameLayout &layout, qint64 start, qint64 fileLength,
                  CharacterBytes &bytes);

// The opened file as it stands, or false where the system cannot say.
bool stampOf(FileAccess &file, FileStamp &stamp);

// What a save guards the character's bytes on disk with: the character as the window opened or
// last saved it (the base of every merge), as it first read it, and the bytes on disk the player
// last agreed to save over, as a question showed them.
struct SaveGuard {
    // From the base alone: a character as loaded, that no window has saved yet.
    SaveGuard(CharacterOnDisk known) : base(std::move(known)), opened(base.bytes) {}
    SaveGuard(CharacterOnDisk known, CharacterBytes openedFrom)
        : base(std::move(known)), opened(std::move(openedFrom))
    {
    }

    CharacterOnDisk base;
    // The bytes the window read its character from when it opened or last reloaded it.
    CharacterBytes opened;
    std::optional<CharacterBytes> agreed;
};

// How a character's bytes on disk differ from those a save expected.
struct DiskChange {
    // The character as the window opened or last saved it, and as the file now holds it where the
    // change was found.
    CharacterSheet was;
    CharacterSheet now;
    // The fields that differ between them; empty where only bytes outside the fields changed.
    QList<SheetField> fields;
    // The file now ends before the character's last field.
    bool cutShort = false;
    // The record, or the file, now holds another character: its name is not the name as opened or
    // last saved. Nothing of the window's may be written into it.
    bool otherCharacter = false;
    // The roster record the change was found in: the window's own, or where the character has
    // moved, the one record that holds it as opened or last saved; 0 for a file of one character.
    int recordNumber = 0;
    // What a save over the change would write.
    SheetMerge merge;

    bool canSave() const { return !cutShort && !otherCharacter; }
    // Whether the place holds a whole character, which a reload would show.
    bool canReload() const { return !cutShort; }
};

// The change from the base to the bytes found, with the merge of the player's sheet (as the save
// stores it) over it.
DiskChange diskChange(const GameLayout &layout, const QByteArray &base, const QByteArray &found,
                      const CharacterSheet &mine, int recordNumber);

// The one record of the roster's bytes whose compared bytes are those given, counted from 1; none
// where no record or more than one holds them.
std::optional<int> recordHolding(const GameInfo &game, QByteArrayView roster,
                                 const QByteArray &bytes);

// Where a save writes one character: the file by its identity and path, and the character's start
// in it.
using WritePlace = std::tuple<quint64, quint64, QString, qint64>;

WritePlace writePlaceOf(const FileIdentity &identity, const QString &path, qint64 start);

// What this program's own last save wrote at a place, and the bytes the saving window had read its
// character from when it opened or reloaded it.
struct OwnWrite {
    CharacterBytes written;
    CharacterBytes opened;
};

// This program's own last writes, per file and place, for as long as the program runs: bytes on
// disk equal to them are not another program's change, so two windows on one character keep "the
// later save wins", and a window that opened the same bytes knows the character for its own under
// a name another of its windows gave it.
void rememberOwnWrite(const WritePlace &place, const OwnWrite &write);
std::optional<OwnWrite> lastOwnWrite(const WritePlace &place);

// Whether the path still names the opened file, and that file is as long as the save found it.
// Before the write this is the last check; after it, it finds a file renamed over the path or
// cut or lengthened by another program while the save wrote.
enum class StillThere { Yes, No, Unknown };

StillThere stillThere(FileAccess &file, const QString &path, const FileStamp &found);

} // namespace quenfar
