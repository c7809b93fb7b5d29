// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/characterfile.h"
#include "charfile/charactersheet.h"
#include "charfile/gameinfo.h"
#include "charfile/gamelayout.h"

#include <QFont>
#include <QList>
#include <QLocale>
#include <QObject>

class QLabel;
class QLineEdit;
class QStringListModel;
class QWidget;

// The locale the player types the numbers in: the one the save reads them with and the hints
// word what it will do with them.
QLocale playersLocale();

// The controls of an editor window that show one character's sheet: the headings, a text field
// or an item selector per sheet field, their labels, places and Tab order. It reads the sheet from
// the controls and puts values into them; what the window does with them is the window's.
class CharacterForm : public QObject {
    Q_OBJECT

public:
    // Makes the controls as children of the window, with the window's font fitted to the labels.
    CharacterForm(const quenfar::GameInfo &game, QWidget *window);

    quenfar::CharacterSheet sheet() const;
    // The text field that shows the field; null for an item.
    QLineEdit *textField(quenfar::SheetField field) const;
    // The control that shows the field: its text field, or its item selector.
    QWidget *controlOf(quenfar::SheetField field) const;

    // Fills the game's selectors with the item names, no item chosen, and empties the uses boxes.
    void fillItemSelectors(const QStringList &itemNames);
    void showLoadStep(const quenfar::LoadStep &step);
    // Puts the sheet's texts into the text fields that hold other texts.
    void showTexts(const quenfar::CharacterSheet &sheet);
    // Hides the controls of the fields the game's layout does not keep.
    void showOnlyTheGamesFields();
    // Whether the game keeps the field, so that its control is the game's.
    bool keeps(quenfar::SheetField field) const { return m_layout.keeps(field); }
    // The fields show what they hold and take no edits.
    void lock();
    void centreTitle(int outerWidth);
    // The selectors and the labels take the application's new colours.
    void followApplicationPalette();

signals:
    void fieldTextChanged(quenfar::SheetField field, const QString &text);
    void itemPicked(int slot, int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fits the window's font to the labels on the screen the window is on, unless it was fitted at
    // that screen's resolution already.
    void fitFontToScreen();
    void createHeadings();
    void createControl(qsizetype index);
    void createItemSelector(qsizetype index);
    void setFocusOrder();
    qsizetype indexOf(quenfar::SheetField field) const;

    const quenfar::GameInfo &m_game;
    // Which fields the game keeps, and so which controls its window shows.
    const quenfar::GameLayout &m_layout;
    QWidget *m_window;
    QLabel *imgTitle = nullptr;
    QLabel *lblItemExtra = nullptr;
    // The label (null for a uses box) and the control of each field of the form's field table, at
    // its index there.
    QList<QLabel *> m_labels;
    QList<QWidget *> m_controls;
    QStringListModel *m_itemNames = nullptr;
    // The font the window had before it was fitted, and the resolution it was last fitted at.
    QFont m_baseFont;
    int m_fittedDotsPerInch = 0;
};
