// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/barewidgets.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringListModel>
#include <QWidget>

namespace bench {

namespace {

// The editor window makes all twelve item rows in every game's window and hides those the game
// lacks.
constexpr int ItemRows = 12;

void addFieldRows(QWidget *window)
{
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
}

} // namespace

QWidget *createBareWidgets(int itemSlots, const QStringList &names, BareFill fill,
                           const QString &caption)
{
    auto *window = new QWidget;
    window->setWindowTitle(caption);
    // As the editor window takes its icon: through the pixmap cache.
    window->setWindowIcon(QIcon(QPixmap(QStringLiteral(":/images/icon-32.png"))));
    auto *title = new QLabel(window);
    title->setPixmap(QPixmap(QStringLiteral(":/images/title.png")));
    title->setGeometry(88, 8, 297, 67);
    (new QLabel(QStringLiteral("Uses"), window))->setGeometry(408, 64, 41, 17);
    addFieldRows(window);
    QStringListModel *shared =
        fill == BareFill::OwnItems ? nullptr : new QStringListModel(names, window);
    int top = 80;
    for (int slot = 1; slot <= ItemRows; ++slot) {
        (new QLabel(QStringLiteral("Item #%1").arg(slot), window))->setGeometry(240, top, 41, 17);
        auto *combo = new QComboBox(window);
        combo->setGeometry(288, top, 113, 21);
        if (slot <= itemSlots) {
            if (shared)
                combo->setModel(shared);
            else
                combo->addItems(names);
        }
        if (fill == BareFill::EditableShared)
            combo->setLineEdit(new QLineEdit(combo));
        (new QLineEdit(window))->setGeometry(408, top, 41, 21);
        top += 24;
    }
    return window;
}

} // namespace bench
