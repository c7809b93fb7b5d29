// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/charactersheet.h"
#include "charfile/gameinfo.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <array>
#include <cstddef>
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

// readNumber in one locale, for all the texts of a save or a check. Given the system's locale,
// the locale's reader asks the system for its separators at every text; so where the locale writes
// its numbers with the digits 0 to 9 and the minus "-", a text of the plain form this program
// writes itself (numberToText: up to 15 digits, no leading zero, a minus before them) is read here,
// without the locale. Every other text goes to the locale's reader, so the texts taken, and their
// values, are readNumber's.
class NumberReader {
public:
    // Made wherever a locale is given, for the texts of that one call.
    NumberReader(const QLocale &locale = QLocale());

    std::optional<double> read(const QString &text) const;

private:
    QLocale m_locale;
    bool m_readsPlainNumbers;
};

// A stored number as the player sees it: plain decimal digits with a leading minus when negative.
QString numberToText(qint64 value);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfToEven(double value);

// The text as the number it stores: read, rounded half to even, and within the width's range.
std::optional<qint64> textToStored(const QString &text, StoredWidth width,
                                   const NumberReader &numbers);

// Whether the tidying before a save treats the field's number: the six numbers are tidied, the
// uses are not, and the name and the item codes are no numbers.
constexpr bool isTidied(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Experience:
    case FieldKind::Gold:
    case FieldKind::HitPointsMax:
    case FieldKind::HitPointsCurrent:
    case FieldKind::SpellPointsMax:
    case FieldKind::SpellPointsCurrent:
        return true;
    case FieldKind::Name:
    case FieldKind::Item:
    case FieldKind::ItemExtra:
        return false;
    }
    return false;
}

// The kinds the tidying treats, in the order it treats them, which is theirs in FieldKind.
inline constexpr auto TidiedNumbers = [] {
    constexpr std::size_t count = [] {
        std::size_t tidied = 0;
        for (std::size_t kind = 0; kind < FieldKindCount; ++kind)
            tidied += isTidied(FieldKind(kind)) ? 1 : 0;
        return tidied;
    }();
    std::array<FieldKind, count> kinds{};
    std::size_t next = 0;
    for (std::size_t kind = 0; kind < FieldKindCount; ++kind)
        if (isTidied(FieldKind(kind)))
            kinds[next++] = FieldKind(kind);
    return kinds;
}();

// Whether the tidying before a save replaces a number text, and why.
enum class Tidying : quint8 { Kept, NotANumber, AboveLimit };

Tidying tidyingOf(const QString &text, StoredWidth width, const NumberReader &numbers);

// What the tidying before a save makes of one number text: "0" for a text that is not numeric, the
// width's upper limit for one above it, and otherwise the text exactly as typed.
QString tidiedNumber(const QString &text, StoredWidth width, const NumberReader &numbers);

// Tidies the six number texts before a save: a text that is not numeric becomes "0", and one above
// its field's upper limit becomes that limit. Every other text stays exactly as typed.
void ValidateNumbers(CharacterSheet &sheet, const NumberReader &numbers);

// The rules a save holds a field's value to.
enum class SaveRule : quint8 {
    NameLength,    // the name has at most the limit's highest count of characters
    NameCharacter, // every character of the name has a byte in the code page names are stored in
    NumberInRange, // the number text is a number whose whole value lies within the limit
    ItemChosen,    // the slot has an item chosen, a code within the limit
};

// Why a save refuses a field's value: the field, the rule the value breaks and that rule's limit,
// and for a name's character the character. The save and the hint before it each word it.
struct SaveRefusal {
    SheetField field;
    SaveRule rule;
    NumberRange limit;
    QString character;
};

// What a save stores for a field's value, or why it refuses the value.
template <typename Value> struct Checked {
    Value stored{};
    std::optional<SaveRefusal> refusal;
};

// The name's bytes and its ending zero byte.
Checked<QByteArray> checkedName(const QString &name);

// The number the text stores in the field, read as it stands (tidied or not).
Checked<qint64> checkedNumber(SheetField field, const QString &text, const NumberReader &numbers);

} // namespace quenfar
