// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

class QLabel;

// An item selector: a drop-down list of item names in code order, so the position of the chosen
// entry is the item code. Until the player focuses it from the keyboard or types in it, it is a
// plain drop-down list; then it becomes a search field that offers every name containing the typed
// text, and turns plain again when the focus leaves it. Only a pick from the list or the offer,
// the arrow keys, or Enter on text that names one item or is part of one name only change the
// chosen item; any other typed text goes back to the chosen item's name. Typing while the chosen
// item's name is shown starts a new search, and text that no name contains says so beside the
// selector.
class ItemSelector : public QComboBox {
    Q_OBJECT

public:
    explicit ItemSelector(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The code that typed text stands for, in any letter case: the one item it names or, naming
    // none, the one whose name contains it; -1 when it names several items (the placeholder names
    // repeat, and only a position tells them apart), or matches none or several.
    int codeTypedAs(const QString &typed) const;
    bool someNameContains(const QString &typed) const;
    void becomeSearchable();
    void becomePlain();
    bool holdsTypedText() const;
    void showChosenName();
    void hideOffer();
    void confirmTypedText();
    void showWholeRowsOfOffer();
    void showWholeRowsOfList();
    void typedTextChanged(const QString &typed);
    void showNoMatchNote(const QString &typed);
    void placeNoMatchNote();
    void hideNoMatchNote();

    bool m_listPrepared = false;
    QLabel *m_noMatchNote = nullptr;
    // The windows around the selector while the note is up: the note follows them when they move.
    QList<QWidget *> m_followed;
};
