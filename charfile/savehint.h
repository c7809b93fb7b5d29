// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"

#include <QLocale>
#include <QString>

namespace quenfar {

// How much a save's handling of a text matters to the player.
enum class HintLevel : quint8 {
    None,    // stored as typed
    Note,    // stored, rounded to a whole number
    Changes, // replaced by another number before it is stored
    Refuses, // the save refuses it and writes nothing
};

struct SaveHint {
    HintLevel level = HintLevel::None;
    // What the save will do, in the player's words; empty for None.
    QString text;
};

// What a save will make of a field holding this text, said before the save: worked out by the
// same tidying, reader and conversion that the save runs, in the locale the save reads it in.
SaveHint saveHint(SheetField field, const QString &text, const QLocale &locale = QLocale());

} // namespace quenfar
