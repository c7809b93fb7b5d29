// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/barewidgets.h"

#include "charfile/charactersheet.h"
#include "charfile/gameinfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringListModel>

using namespace quenfar;

namespace bench {

// Builds one plain widget as the lower bound for an editor window, its controls placed directly in
// it at fixed pixel positions. The fill mode decides whether the selectors share one list model or
// each copy the names. The widget comes back without a parent and not yet shown, so the caller
// must own it; deleting it deletes the controls and the shared model.
QWidget *createBareWidgets(GameKind kind, const QStringList &names, BareFill fill)
{
    auto *window = new QWidget;
    auto *title = new QLabel(window);
    title->setPixmap(QPixmap(QStringLiteral(":/images/title.png")));
    title->setGeometry(88, 8, 297, 67);
    (new QLabel(QStringLiteral("Uses"), window))->setGeometry(408, 64, 41, 17);
    const char *fieldLabels[] = {"Name",
                                 "Experience",
                                 "Gold",
                                 "Hit Points (Max)",
                                 "Hit Points (Current)",
                                 "Spell Points (Max)",
                                 "Spell Points (Current)"};
    int top = 80;
    for (const char *label : fieldLabels) {
        (new QLabel(QString::fromLatin1(label), window))->setGeometry(16, top, 89, 17);
        (new QLineEdit(window))->setGeometry(112, top, 121, 21);
        top += 24;
    }
    // The window is the model's parent because QComboBox::setModel takes no ownership of it.
    QStringListModel *shared =
        fill == BareFill::OwnItems ? nullptr : new QStringListModel(names, window);
    top = 80;
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot) {
        (new QLabel(QStringLiteral("Item #%1").arg(slot), window))->setGeometry(240, top, 41, 17);
        auto *combo = new QComboBox(window);
        combo->setGeometry(288, top, 113, 21);
        // Selectors past the game's slots are still made, but stay empty.
        if (slot <= gameInfo(kind).itemSlots) {
            if (shared)
                combo->setModel(shared);
            else
                combo->addItems(names);
        }
        // Setting a line edit makes the selector editable and hands the field to it, the empty
        // selectors included.
        if (fill == BareFill::EditableShared)
            combo->setLineEdit(new QLineEdit(combo));
        (new QLineEdit(window))->setGeometry(408, top, 41, 21);
        top += 24;
    }
    return window;
}

} // namespace bench
