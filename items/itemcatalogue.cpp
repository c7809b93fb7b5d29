// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/itemcatalogue.h"

#include "items/itemtables.h"

#include <QMutex>

#include <map>

namespace quenfar {

namespace {

constexpr QStringView TrueText = u"True";
constexpr QStringView FalseText = u"False";

// The tables are static, so the cells can share their text instead of copying it.
QString staticText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

struct Columns {
    QStringList names;
    QStringList usesFlags;
};

// The two columns of a table, made the first time a catalogue is filled from it.
Columns columnsOf(const ItemTable &table)
{
    static QMutex lock;
    static std::map<const ItemTable *, Columns> made;
    const QMutexLocker locked(&lock);
    auto [place, isNew] = made.try_emplace(&table);
    Columns &columns = place->second;
    if (isNew) {
        for (const Item &item : table.items) {
            columns.names.append(staticText(item.name));
            if (table.hasUsesFlags)
                columns.usesFlags.append(staticText(item.presetsUses ? TrueText : FalseText));
        }
    }
    return columns;
}

} // namespace

void ItemCatalogue::InitItemData(const ItemTable *table)
{
    // Start from empty cells so that the result depends on this table alone.
    *this = ItemCatalogue{};
    if (!table)
        return;
    Columns columns = columnsOf(*table);
    m_names = std::move(columns.names);
    m_usesFlags = std::move(columns.usesFlags);
}

QString ItemCatalogue::name(int code) const
{
    return m_names.value(code);
}

QString ItemCatalogue::usesFlag(int code) const
{
    return m_usesFlags.value(code);
}

bool ItemCatalogue::presetsUses(int code) const
{
    return usesFlag(code) == TrueText;
}

} // namespace quenfar
