// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/numberrules.h"

#include "charfile/ansicodepage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenfar {

NumberRange rangeOf(StoredWidth width)
{
    switch (width) {
    case StoredWidth::Int16:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case StoredWidth::Int32:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    case StoredWidth::UInt8:
        return {0, std::numeric_limits<quint8>::max()};
    }
    return {0, 0};
}

namespace {

bool isDecimalDigit(QChar c)
{
    const int value = c.digitValue();
    return value >= 0 && value <= 9;
}

// The locale's reader gives up on a number too large for a double (309 digits or more) or too
// close to zero for one, however plain its form. Such a text is read here: made only of blanks,
// signs, digits, the locale's group separator and decimal point, and of a form the locale accepts,
// which its reader shows on the same text with every digit made a zero.
std::optional<double> readBeyondDouble(const QString &text, const QLocale &locale)
{
    QString rest = text;
    for (const QString &mark : {locale.groupSeparator(), locale.decimalPoint(),
                                locale.negativeSign(), locale.positiveSign()})
        rest.remove(mark);
    rest.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    rest = rest.trimmed();
    if (rest.isEmpty() || !std::all_of(rest.cbegin(), rest.cend(), isDecimalDigit))
        return std::nullopt;

    QString zeros = text;
    bool wholePartAboveZero = false;
    bool inFraction = false;
    for (qsizetype i = 0; i < zeros.size(); ++i) {
        if (QStringView(text).sliced(i).startsWith(locale.decimalPoint()))
            inFraction = true;
        if (!isDecimalDigit(text[i]))
            continue;
        // The zero of the digit's own script, so the locale reads the same kind of digits.
        zeros[i] = QChar(text[i].unicode() - char16_t(text[i].digitValue()));
        wholePartAboveZero = wholePartAboveZero || (!inFraction && text[i].digitValue() > 0);
    }
    bool ok = false;
    const double signedZero = locale.toDouble(zeros, &ok);
    if (!ok)
        return std::nullopt;
    // A whole part above zero makes the value too large for a double; otherwise it is a fraction
    // too small for one.
    const double magnitude = wholePartAboveZero ? std::numeric_limits<double>::infinity() : 0.0;
    return std::copysign(magnitude, signedZero);
}

} // namespace

std::optional<double> readNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    return readBeyondDouble(text, locale);
}

namespace {

// The number a text of numberToText's form spells: "0", or 1 to 15 digits with no leading zero and
// a minus before them or not; none for any other text. Every such number is exact as a double.
std::optional<qint64> plainNumber(const QString &text)
{
    constexpr qsizetype MostDigits = 15;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).sliced(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > MostDigits)
        return std::nullopt;
    if (digits.front() == QLatin1Char('0'))
        return !negative && digits.size() == 1 ? std::optional<qint64>(0) : std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace

// The plain form is the locale's own where its digits and its minus are those of the plain form.
NumberReader::NumberReader(const QLocale &locale)
    : m_locale(locale),
      m_readsPlainNumbers(locale.zeroDigit() == u"0" && locale.negativeSign() == u"-")
{
}

std::optional<double> NumberReader::read(const QString &text) const
{
    if (m_readsPlainNumbers) {
        if (const std::optional<qint64> plain = plainNumber(text))
            return double(*plain);
    }
    return readNumber(text, m_locale);
}

QString numberToText(qint64 value)
{
    return QString::number(value);
}

double roundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::optional<qint64> textToStored(const QString &text, StoredWidth width,
                                   const NumberReader &numbers)
{
    const std::optional<double> value = numbers.read(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = roundHalfToEven(*value);
    const NumberRange range = rangeOf(width);
    if (whole < double(range.lowest) || whole > double(range.highest))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

Tidying tidyingOf(const QString &text, StoredWidth width, const NumberReader &numbers)
{
    const std::optional<double> value = numbers.read(text);
    if (!value)
        return Tidying::NotANumber;
    return *value > double(rangeOf(width).highest) ? Tidying::AboveLimit : Tidying::Kept;
}

QString tidiedNumber(const QString &text, StoredWidth width, const NumberReader &numbers)
{
    switch (tidyingOf(text, width, numbers)) {
    case Tidying::Kept:
        break;
    case Tidying::NotANumber:
        return QStringLiteral("0");
    case Tidying::AboveLimit:
        return numberToText(rangeOf(width).highest);
    }
    return text;
}

void ValidateNumbers(CharacterSheet &sheet, const NumberReader &numbers)
{
    for (FieldKind kind : TidiedNumbers) {
        QString *text = sheet.text({kind, 0});
        *text = tidiedNumber(*text, *storedWidthOf(kind), numbers);
    }
}

Checked<QByteArray> checkedName(const QString &name)
{
    const SheetField field{FieldKind::Name, 0};
    const NumberRange length{0, CharacterSheet::MaxNameLength};
    if (name.size() > length.highest)
        return {{}, SaveRefusal{field, SaveRule::NameLength, length, {}}};
    const AnsiEncoding encoded = encodeAnsi(name);
    if (encoded.unencodableAt >= 0)
        return {{},
                SaveRefusal{
                    field, SaveRule::NameCharacter, {}, characterAt(name, encoded.unencodableAt)}};
    return {encoded.bytes + '\0', std::nullopt};
}

Checked<qint64> checkedNumber(SheetField field, const QString &text, const NumberReader &numbers)
{
    const StoredWidth width = *storedWidthOf(field.kind);
    const std::optional<qint64> value = textToStored(text, width, numbers);
    if (!value)
        return {0, SaveRefusal{field, SaveRule::NumberInRange, rangeOf(width), {}}};
    return {*value, std::nullopt};
}

} // namespace quenfar
