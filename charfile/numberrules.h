// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gameinfo.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace quenfar {

struct NumberRange {
    qint64 lowest;
    qint64 highest;
};

NumberRange rangeOf(StoredWidth width);

// The one number reader behind the numeric test, the clamp and the save: the whole text, in the
// given locale (blanks around it, a sign, group separators, a decimal part), as a number. A plain
// number beyond the range of a double reads as an infinity of its sign, so that it still counts as
// a number above (or below) every limit; the texts "inf" and "nan" are no number.
std::optional<double> readNumber(const QString &text, const QLocale &locale);

inline bool isNumeric(const QString &text, const QLocale &locale)
{
    return readNumber(text, locale).has_value();
}

// A stored number as the player sees it: plain decimal digits with a leading minus when negative.
QString numberToText(qint64 value);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfToEven(double value);

// The text as the number it stores: read, rounded half to even, and within the width's range.
std::optional<qint64> textToStored(const QString &text, StoredWidth width, const QLocale &locale);

// The numbers the tidying before a save treats, in the order it treats them; the uses are not
// tidied.
inline constexpr FieldKind TidiedNumbers[] = {
    FieldKind::Experience,       FieldKind::Gold,           FieldKind::HitPointsMax,
    FieldKind::HitPointsCurrent, FieldKind::SpellPointsMax, FieldKind::SpellPointsCurrent,
};

// What the tidying before a save makes of one number text: "0" for a text that is not numeric, the
// width's upper limit for one above it, and otherwise the text exactly as typed.
QString tidiedNumber(const QString &text, StoredWidth width, const QLocale &locale);

// Tidies the six number texts before a save: a text that is not numeric becomes "0", and one above
// its field's upper limit becomes that limit. Every other text stays exactly as typed.
void ValidateNumbers(CharacterSheet &sheet, const QLocale &locale);

} // namespace quenfar
