// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/itemcatalogue.h"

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

void ItemCatalogue::InitItemData(const ItemTable *table)
{
    // Start from empty cells so that the result depends on this table alone.
    *this = ItemCatalogue{};
    if (!table)
        return;
    for (std::size_t code = 0; code < table->items.size(); ++code) {
        m_cells[code][0] = staticText(table->items[code].name);
        if (table->hasUsesFlags)
            m_cells[code][1] = staticText(table->items[code].presetsUses ? TrueText : FalseText);
    }
    m_highestCode = table->highestCode();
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
