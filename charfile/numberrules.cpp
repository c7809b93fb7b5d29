// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberrules.h"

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

std::optional<double> readNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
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

std::optional<qint64> textToStored(const QString &text, StoredWidth width, const QLocale &locale)
{
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return std::nullopt;
    const double whole = roundHalfToEven(*value);
    const NumberRange range = rangeOf(width);
    if (whole < double(range.lowest) || whole > double(range.highest))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<StoredWidth> storedWidthOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Experience:
    case FieldKind::Gold:
        return StoredWidth::Int32;
    case FieldKind::HitPointsMax:
    case FieldKind::HitPointsCurrent:
    case FieldKind::SpellPointsMax:
    case FieldKind::SpellPointsCurrent:
        return StoredWidth::Int16;
    case FieldKind::ItemExtra:
        return StoredWidth::UInt8;
    case FieldKind::Name:
    case FieldKind::Item:
        break;
    }
    return std::nullopt;
}

QString tidiedNumber(const QString &text, StoredWidth width, const QLocale &locale)
{
    QString tidied = isNumeric(text, locale) ? text : QStringLiteral("0");
    const qint64 limit = rangeOf(width).highest;
    if (*readNumber(tidied, locale) > double(limit))
        tidied = numberToText(limit);
    return tidied;
}

void ValidateNumbers(CharacterSheet &sheet, const QLocale &locale)
{
    for (FieldKind kind : TidiedNumbers) {
        QString *text = sheet.text({kind, 0});
        *text = tidiedNumber(*text, *storedWidthOf(kind), locale);
    }
}

} // namespace quenfar
