// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/diskguard.h"
#include "charfile/fieldcodec.h"
#include "charfile/fileaccess.h"
#include "charfile/gamekind.h"
#include "charfile/numberrules.h"
#include "charfile/sheetmerge.h"

#include <QList>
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
    // The character's bytes as read, with a digest of the rest of a file of one character.
    CharacterBytes bytes;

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
                                       const NumberReader &numbers = NumberReader());

struct SaveResult {
    bool ok = false;
    // The field that kept the sheet from being saved; empty for a failure of the file itself.
    std::optional<SheetField> field;
    QString error;
    // The character on disk changed in a way the player must see first (see saveCharacter):
    // nothing was written, and `change` says what changed and what a save over it would write.
    bool changedOnDisk = false;
    std::optional<DiskChange> change;
    // After a save into a file another program had changed: the sheet as written, which holds the
    // file's values in the fields the player did not change.
    std::optional<CharacterSheet> merged;
    // The file as the save found it: after a save that wrote, the file as it now stands and the
    // bytes written; after a change on disk, the file and the bytes where the change was found.
    FileStamp stamp;
    CharacterBytes bytes;

    CharacterOnDisk onDisk() const { return {stamp, bytes}; }

    // The sheet is in the file found as `found`, which the save wrote as `written`.
    static SaveResult saved(const FileStamp &found, const CharacterBytes &written);
    // Nothing was written, or the write was not confirmed, for the reason given.
    static SaveResult failed(const QString &why);
    // As failed, with the system's reason for the file's failure where `what` holds %1.
    static SaveResult fileFailed(const QString &what, const FileAccess &file);
    // The sheet holds a value the save refuses; nothing was written.
    static SaveResult refused(const SaveRefusal &refusal);
    // The character changed on disk (see saveCharacter): the file and bytes as the save found
    // them, and what changed.
    static SaveResult changedBy(DiskChange change, const FileStamp &found,
                                const CharacterBytes &bytes);
};

// Writes the sheet into the character's bytes, in place, with one write, after checking that each
// field fits its stored form, then waits until the bytes have reached the device, closes the file
// and reads the bytes back through a fresh open: a file that does not give back what was written
// fails the save. Nothing is written when any check fails. After the write, a file no longer at the
// path, or one another program lengthened or cut while the save wrote, fails the save (a growth the
// write caused is cut off again, but never in a file of one character).
//
// Without a guard, or where the character's bytes on disk are those of the guard's base, the save
// writes every field of the game. Otherwise the character changed on disk since the window opened
// or last saved it, and the save merges, field by field: a field the player changed (the sheet
// against the base, as stored) takes the player's value, every other field keeps the file's bytes.
// Nothing is written, and the result says what changed, where the record or file now holds another
// character (its name is not the base's) or ends before the character's end; in a roster, the one
// record that holds the base's bytes is then where the character has gone, and the change names it.
// Nothing is written either where the file changed a field, unless the bytes are those the guard's
// player agreed to save over, or those this program's own last save wrote at that place.
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const NumberReader &numbers = NumberReader());
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const NumberReader &numbers, FileAccess &file,
                         const std::optional<SaveGuard> &guard = std::nullopt);

// Whether the character's bytes in the file are still those known (as the window opened or last
// saved them), read without writing.
struct DiskCheck {
    bool readable = false;
    bool changed = false;
    // Why the file could not be read.
    QString error;
};

DiskCheck checkOnDisk(const CharacterLocation &location, const CharacterOnDisk &known,
                      FileAccess &file);

} // namespace quenfar
