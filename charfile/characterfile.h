// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/diskguard.h"
#include "charfile/fieldcodec.h"
#include "charfile/fileaccess.h"
#include "charfile/gamekind.h"
#include "charfile/numberrules.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace quenfar {

// Where one character lives: a file of its own, or one record (counted from 1) of a roster.
struct CharacterLocation {
    GameKind kind = GameKind::QF1;
    QString path;
    int recordNumber = 0;
};

// The fields a load read, in the order it read them, up to the first failure.
struct LoadResult {
    QList<LoadStep> steps;
    bool ok = false;
    QString error;
    // The file as the load found it, once it was opened and its length known.
    std::optional<FileStamp> stamp;
    // The character's bytes as read: the whole file, or the roster's whole record.
    QByteArray bytes;

    // What a save of this character expects on disk; none when the load never found the file.
    std::optional<CharacterOnDisk> onDisk() const;
};

// A sheet holding every field of a load, the others left empty.
CharacterSheet sheetFromLoad(const LoadResult &result);

LoadResult loadCharacter(const CharacterLocation &location);
LoadResult loadCharacter(const CharacterLocation &location, FileAccess &file);

// A refusal in the words of a save's message.
QString refusalMessage(const SaveRefusal &refusal);

// The first field a save would refuse in this sheet, and why, once the tidying before it
// (ValidateNumbers) has run: checked on a tidied copy, so the sheet itself keeps every text as it
// is. Nothing when the save can store every field of the game.
std::optional<SaveRefusal> saveRefusal(GameKind kind, const CharacterSheet &sheet,
                                       const QLocale &locale = QLocale());

struct SaveResult {
    bool ok = false;
    // The field that kept the sheet from being saved; empty for a failure of the file itself.
    std::optional<SheetField> field;
    QString error;
    // The character's bytes on disk are not those the save expected, nor those this program last
    // wrote there (see saveCharacter): nothing was written, and `change` says what changed.
    bool changedOnDisk = false;
    std::optional<DiskChange> change;
    // The file as the save found it: after a save that wrote, the file as it now stands and the
    // bytes written; after a change on disk, the file and the bytes as found instead.
    FileStamp stamp;
    QByteArray bytes;

    CharacterOnDisk onDisk() const { return {stamp, bytes}; }

    // The sheet is in the file found as `found`, which the save wrote as `written`.
    static SaveResult saved(const FileStamp &found, const QByteArray &written);
    // Nothing was written, or the write was not confirmed, for the reason given.
    static SaveResult failed(const QString &why);
    // As failed, with the system's reason for the file's failure where `what` holds %1.
    static SaveResult fileFailed(const QString &what, const FileAccess &file);
    // The sheet holds a value the save refuses; nothing was written.
    static SaveResult refused(const SaveRefusal &refusal);
    // Another program changed the character's bytes (see saveCharacter): the file and bytes as
    // the save found them, and what changed.
    static SaveResult changedBy(DiskChange change, const FileStamp &found, const QByteArray &bytes);
};

// Writes every field of the game into the character's bytes, in place, with one write, after
// checking that each field fits its stored form, then waits until the bytes have reached the
// device and closes the file. Nothing is written when any check fails. With `expected`, nothing is
// written either when the character's bytes on disk are neither those expected nor those this
// program's last save wrote there; saving again with what such a result found writes into the file
// as it now is. After the write, a file no longer at the path, or one another program lengthened or
// cut while the save wrote, fails the save (a growth the write caused is cut off again).
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale = QLocale());
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale, FileAccess &file,
                         const std::optional<CharacterOnDisk> &expected = std::nullopt);

} // namespace quenfar
