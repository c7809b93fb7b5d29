// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charactersheet.h"
#include "fileaccess.h"
#include "gamekind.h"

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

// The fields a load read, in the order it read them, up to the first failure.
struct LoadResult {
    QList<LoadStep> steps;
    bool ok = false;
    QString error;
};

// Puts one read field into a sheet, the way an editor window puts it into its control.
void applyLoadStep(CharacterSheet &sheet, const LoadStep &step);
// A sheet holding every field of a load, the others left empty.
CharacterSheet sheetFromLoad(const LoadResult &result);

LoadResult loadCharacter(const CharacterLocation &location);
LoadResult loadCharacter(const CharacterLocation &location, FileAccess &file);

struct SaveResult {
    bool ok = false;
    // The field that kept the sheet from being saved; empty for a failure of the file itself.
    std::optional<SheetField> field;
    QString error;
};

// Writes every field of the game into the character's bytes, in place, with one write, after
// checking that each field fits its stored form. Nothing is written when any check fails.
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale = QLocale());
SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale, FileAccess &file);

} // namespace quenfar
