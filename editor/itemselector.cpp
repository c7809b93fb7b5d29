// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/itemselector.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QWheelEvent>

namespace {

bool startsTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace

ItemSelector::ItemSelector(QWidget *parent) : QComboBox(parent)
{
    // Not the wheel focus of a QComboBox: a wheel turned over a selector would take the focus and
    // then change its item.
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
}

// The list opens wide enough to show every name whole. The names are measured when the list first
// opens: measuring them for every selector while the window loads took longer than making the
// window.
void ItemSelector::showPopup()
{
    if (!m_listWidthSet) {
        m_listWidthSet = true;
        int widestName = 0;
        const QFontMetrics metrics(font());
        for (int row = 0; row < count(); ++row)
            widestName = std::max(widestName, metrics.horizontalAdvance(itemText(row)));
        view()->setMinimumWidth(widestName + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    QComboBox::showPopup();
}

void ItemSelector::focusInEvent(QFocusEvent *event)
{
    // A click opens the list, as a plain drop-down list's does; coming back from a pop-up finds
    // the selector as it was before.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        becomeSearchable();
    QComboBox::focusInEvent(event);
}

void ItemSelector::focusOutEvent(QFocusEvent *event)
{
    // Before the line edit hears of it: QComboBox answers a finished edit by choosing the first
    // item whose name matches the text, whichever item of that name the player had chosen.
    if (holdsTypedText())
        showChosenName();
    QComboBox::focusOutEvent(event);
    // The list, a menu or the offer of names hold the focus only while they are open.
    if (event->reason() != Qt::PopupFocusReason)
        becomePlain();
}

void ItemSelector::keyPressEvent(QKeyEvent *event)
{
    // The first key typed into a plain selector starts a search, rather than jumping to the next
    // name that begins with it.
    if (!lineEdit() && startsTyping(event)) {
        becomeSearchable();
        // The focus is here already; the line edit needs to hear it to show its cursor.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QComboBox::focusInEvent(&focusIn);
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (holdsTypedText()) {
            showChosenName();
            hideOffer();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A name highlighted in the offer is the completer's to pick, by its place in the list.
        if (holdsTypedText() && !(completer() && completer()->popup()->isVisible() &&
                                  completer()->popup()->currentIndex().isValid()))
            confirmTypedText();
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void ItemSelector::wheelEvent(QWheelEvent *event)
{
    // Only the selector the player is in turns with the wheel; elsewhere the wheel goes on to the
    // window around it.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void ItemSelector::becomeSearchable()
{
    if (lineEdit())
        return;
    // A line edit given directly: setEditable() would also build the drop-down list now, which
    // otherwise waits until the list first opens.
    setLineEdit(new QLineEdit(this));
    // As the window's text fields: a dropped file is the main window's to open.
    lineEdit()->setAcceptDrops(false);
    // Typing part of a name offers every item that contains it, wherever it stands in the name, in
    // any letter case: the completer that came with the line edit, set up for that.
    QCompleter *offer = completer();
    offer->setCaseSensitivity(Qt::CaseInsensitive);
    offer->setFilterMode(Qt::MatchContains);
    offer->setCompletionMode(QCompleter::PopupCompletion);
    // The offer is a window of its own, which takes the application's font rather than the one
    // fitted to this window; its rows read as the selector's own names.
    offer->popup()->setFont(font());
    offer->popup()->installEventFilter(this);
    // What the player types replaces the name shown.
    lineEdit()->selectAll();
}

void ItemSelector::becomePlain()
{
    if (!lineEdit())
        return;
    hideOffer();
    setEditable(false);
}

bool ItemSelector::holdsTypedText() const
{
    return lineEdit() && lineEdit()->text() != itemText(currentIndex());
}

void ItemSelector::showChosenName()
{
    lineEdit()->setText(itemText(currentIndex()));
}

void ItemSelector::hideOffer()
{
    if (completer())
        completer()->popup()->hide();
}

void ItemSelector::confirmTypedText()
{
    const int code = codeTypedAs(lineEdit()->text());
    if (code >= 0 && code != currentIndex()) {
        setCurrentIndex(code);
        emit activated(code);
        emit textActivated(itemText(code));
    }
    showChosenName();
    hideOffer();
}

bool ItemSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && completer() && watched == completer()->popup())
        showWholeRowsOfOffer();
    return QComboBox::eventFilter(watched, event);
}

// The completer sizes its offer a few pixels taller than its rows, and cuts it to the room left
// on the screen, so a part of a row shows at the bottom. The offer is cut to whole rows instead;
// one that opened above the selector keeps its lower edge against it.
void ItemSelector::showWholeRowsOfOffer()
{
    QAbstractItemView *offer = completer()->popup();
    const int rowHeight = offer->sizeHintForRow(0);
    if (rowHeight <= 0)
        return;
    const int frame = 2 * offer->frameWidth();
    const int rows = std::max(1, (offer->height() - frame) / rowHeight);
    const int wholeHeight = rows * rowHeight + frame;
    if (offer->height() == wholeHeight)
        return;
    QRect place = offer->geometry();
    if (place.top() < mapToGlobal(QPoint(0, 0)).y())
        place.setTop(place.bottom() + 1 - wholeHeight);
    else
        place.setHeight(wholeHeight);
    offer->setGeometry(place);
}

int ItemSelector::codeTypedAs(const QString &typed) const
{
    if (typed.isEmpty())
        return -1;
    int named = -1;
    int namedCount = 0;
    int containing = -1;
    int containingCount = 0;
    for (int row = 0; row < count(); ++row) {
        const QString name = itemText(row);
        if (!name.contains(typed, Qt::CaseInsensitive))
            continue;
        if (name.compare(typed, Qt::CaseInsensitive) == 0) {
            named = row;
            ++namedCount;
        }
        containing = row;
        ++containingCount;
    }
    if (namedCount > 0)
        return namedCount == 1 ? named : -1;
    return containingCount == 1 ? containing : -1;
}
