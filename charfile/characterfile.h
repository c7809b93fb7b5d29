// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/fileaccess.h"
#include "charfile/gamekind.h"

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

// One field as a load read it: the text of a text field, or the code for an item slot. The name
// comes as stored, up to 15 characters; the sheet keeps its first 14.
struct LoadStep {
    SheetField field;
    QString text;
    int itemCode = CharacterSheet::NoSelection;
};

// Which file a character was loaded from or last saved to, and how long that file was then. A file
// renamed over the path, or one grown or cut short, no longer matches; a save in place keeps both.
struct FileStamp {
    FileIdentity identity;
    qint64 length = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The fields a load read, in the order it read them, up to the first failure.
struct LoadResult {
    QList<LoadStep> steps;
    bool ok = false;
    QString error;
    // The file as the load found it, once it was opened and its length known.
    std::optional<FileStamp> stamp;
};

// Puts one read field into a sheet, the way an editor window puts it into its control.
void applyLoadStep(CharacterSheet &sheet, const LoadStep &step);
// A sheet holding every field of a load, the others left empty.
CharacterSheet sheetFromLoad(const LoadResult &result);

LoadResult loadCharacter(const CharacterLocation &location);
LoadResult loadCharacter(const CharacterLocation &location, FileAccess &file);

// Why a save refuses a sheet: the first field whose value cannot be stored, and the reason.
struct SaveRefusal {
    SheetField field;
    QString reason;
};

// What a save would refuse in this sheet once the tidying before it (ValidateNumbers) has run:
// checked on a tidied copy, so the sheet itself keeps every text as it is. Nothing when the save
// can store every field of the game.
std::optional<SaveRefusal> saveRefusal(GameKind kind, const CharacterSheet &sheet,
                                       const QLocale &locale = QLocale());

struct SaveResult {
    bool ok = false;
    // The field that kept the sheet from being saved; empty for a failure of the file itself.
    std::optional<SheetField> field;
    QString error;
    // The file is not the one the save expected (see saveCharacter): nothing was written, and
    // `error` says what changed.
    bool changedOnDisk = false;
    // The file as the save found it: after a save that wrote, the file as it now stands; after
    // a change on disk, the file as it was found instead.
    FileStamp stamp;
};

// Writes every field of the game into the character's bytes, in place, with one write, after
// checking that each field fits its stored form, then waits until the bytes have reached the
// device and closes the file. Nothing is written when any check fails. With `expected`, nothing is
// written either when the opened file is another file or of another length; saving again with the
// stamp that such a result gives writes into the file as it now is.
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale = QLocale());
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale, FileAccess &file,
                         const std::optional<FileStamp> &expected = std::nullopt);

} // namespace quenfar
