// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "items/itemtables.h"

#include <QString>
#include <QStringList>

namespace quenfar {

// One editor window's table of item names (and, for Quenfar 2, uses flags) by item code.
// Column 1 holds the name, column 2 the uses flag as the text "True" or "False".
class ItemCatalogue {
public:
    static constexpr int RowCount = 249;

    // Fills the catalogue from a game's item table; with none (the window's kind is no game's)
    // every cell is left empty.
    void InitItemData(const ItemTable *table);

    // Name of an item code; empty outside the filled rows.
    QString name(int code) const;
    // Uses flag text of an item code ("True", "False"); empty wherever the kind has no flags.
    QString usesFlag(int code) const;
    // Whether picking the item presets its uses to 255 (Quenfar 2); false where no flag is held.
    bool presetsUses(int code) const;
    // Whether the item carries a uses flag at all, which only Quenfar 2 items do.
    bool hasUsesFlag(int code) const { return !usesFlag(code).isEmpty(); }

    // Highest filled code, or -1 while the catalogue is empty.
    int highestCode() const { return int(m_names.size()) - 1; }
    // Names of codes 0 to highestCode(), in code order, as the item selectors list them.
    QStringList names() const { return m_names; }

private:
    // Column 1 and column 2 of the table up to the highest filled code; the rows after it are
    // empty. The columns of a game's table are made once and shared, as Qt's lists are, by every
    // catalogue filled from it: no catalogue changes them once filled, so each window holds its own
    // table without a copy of its own.
    QStringList m_names;
    QStringList m_usesFlags;
};

} // namespace quenfar
