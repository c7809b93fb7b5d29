// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/itemcatalogue.h"

#include "items/itemtables.h"

namespace quenfar {

namespace {

constexpr QStringView TrueText = u"True";
constexpr QStringView FalseText = u"False";

// The tables are static, so the cells can share their text instead of copying it.
QString staticText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

} // namespace

int highestItemCode(int intType)
{
    switch (intType) {
    case 1:
        return static_cast<int>(Quenfar1ItemCount) - 1;
    case 2:
        return static_cast<int>(Quenfar2ItemCount) - 1;
    case 3:
        return static_cast<int>(Quenfar3ItemCount) - 1;
    default:
        return -1;
    }
}

void ItemCatalogue::InitItemData(int intType)
{
    // Start from empty cells so that the result depends on this kind alone.
    *this = ItemCatalogue{};

    switch (intType) {
    case 1: {
        const auto names = quenfar1ItemNames();
        for (std::size_t code = 0; code < names.size(); ++code)
            m_cells[code][0] = staticText(names[code]);
        break;
    }
    case 2: {
        const auto items = quenfar2Items();
        for (std::size_t code = 0; code < items.size(); ++code) {
            m_cells[code][0] = staticText(items[code].name);
            m_cells[code][1] = staticText(items[code].presetsUses ? TrueText : FalseText);
        }
        break;
    }
    case 3: {
        const auto names = quenfar3ItemNames();
        for (std::size_t code = 0; code < names.size(); ++code)
            m_cells[code][0] = staticText(names[code]);
        break;
    }
    default:
        return;
    }
    m_highestCode = highestItemCode(intType);
}

QString ItemCatalogue::name(int code) const
{
    if (code < 0 || code >= RowCount)
        return {};
    return m_cells[code][0];
}

QString ItemCatalogue::usesFlag(int code) const
{
    if (code < 0 || code >= RowCount)
        return {};
    return m_cells[code][1];
}

bool ItemCatalogue::presetsUses(int code) const
{
    return usesFlag(code) == TrueText;
}

QStringList ItemCatalogue::names() const
{
    QStringList result;
    result.reserve(m_highestCode + 1);
    for (int code = 0; code <= m_highestCode; ++code)
        result.append(m_cells[code][0]);
    return result;
}

} // namespace quenfar
