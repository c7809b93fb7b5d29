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

void ValidateNumbers(CharacterSheet &sheet, const QLocale &locale)
{
    struct Clamped {
        QString *text;
        StoredWidth width;
    };
    const Clamped fields[] = {
        {&sheet.Experience, StoredWidth::Int32},
        {&sheet.Gold, StoredWidth::Int32},
        {&sheet.HitPointsMax, StoredWidth::Int16},
        {&sheet.HitPointsCurrent, StoredWidth::Int16},
        {&sheet.SpellPointsMax, StoredWidth::Int16},
        {&sheet.SpellPointsCurrent, StoredWidth::Int16},
    };
    for (const Clamped &field : fields) {
        if (!isNumeric(*field.text, locale))
            *field.text = QStringLiteral("0");
        const qint64 limit = rangeOf(field.width).highest;
        if (*readNumber(*field.text, locale) > double(limit))
            *field.text = numberToText(limit);
    }
}

} // namespace quenfar
