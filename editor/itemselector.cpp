// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/itemselector.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>
#include <QWheelEvent>

namespace {

bool startsTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

// The application's style, but a selector's list opens below or above it as a drop-down list of
// as many rows as the selector shows at most. Fusion's pop-up list for a plain selector ignores
// that number: with all the items of a game it covered the screen from top to bottom, with
// strips of the window's black at its ends and part of a row at the foot.
class DropDownListStyle : public QProxyStyle {
public:
    DropDownListStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every selector, gone with the application.
QStyle *dropDownListStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownListStyle;
        style->setParent(qApp);
    }
    return style;
}

// The application's colours, every one of them set: the list's window takes its selector's
// colours for any a palette leaves unset. One palette for every list, as long as the
// application's colours stand, so that the style's drawings of one list serve them all.
QPalette listPalette()
{
    static QPalette shared;
    static qint64 madeFrom = 0;
    const QPalette application = QGuiApplication::palette();
    if (madeFrom != application.cacheKey()) {
        shared = application;
        shared.setResolveMask(~QPalette::ResolveMask(0));
        madeFrom = application.cacheKey();
    }
    return shared;
}

// A line of words drawn as the style draws a tooltip.
class NoteLabel : public QLabel {
public:
    explicit NoteLabel(QWidget *parent) : QLabel(parent, Qt::ToolTip) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QStylePainter painter(this);
        QStyleOptionFrame panel;
        panel.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, panel);
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

ItemSelector::ItemSelector(QWidget *parent) : QComboBox(parent)
{
    // Not the wheel focus of a QComboBox: a wheel turned over a selector would take the focus and
    // then change its item.
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
}

// The list opens as a drop-down list wide enough to show every name whole. Both are set up when
// the list first opens: measuring the names for every selector while the window loads took longer
// than making the window, and a style of the selector's own makes QComboBox build the list at once,
// which more than doubled the time and memory of a window that never opens one.
void ItemSelector::showPopup()
{
    if (!m_listPrepared) {
        m_listPrepared = true;
        setStyle(dropDownListStyle());
        int widestName = 0;
        const QFontMetrics metrics(font());
        for (int row = 0; row < count(); ++row)
            widestName = std::max(widestName, metrics.horizontalAdvance(itemText(row)));
        view()->setMinimumWidth(widestName + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    hideNoMatchNote();
    // The list in the application's colours: the selector's own put the window's black behind it,
    // which the list's frame and scroll bar are drawn in. QComboBox gives the list the selector's
    // colours again whenever they change.
    view()->window()->setPalette(listPalette());
    QComboBox::showPopup();
    showWholeRowsOfList();
    // The chosen item in the middle of the rows shown, with its neighbours above and below.
    view()->scrollTo(view()->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void ItemSelector::focusInEvent(QFocusEvent *event)
{
    // A click opens the list, as a plain drop-down list's does; coming back from a pop-up finds
    // the selector as it was before.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        becomeSearchable();
    QComboBox::focusInEvent(event);
    if (holdsTypedText())
        typedTextChanged(lineEdit()->text());
}

void ItemSelector::focusOutEvent(QFocusEvent *event)
{
    hideNoMatchNote();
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
    // So does a key typed while the chosen item's name is shown, after a pick or Escape: it
    // replaces the name rather than adding to it.
    if (lineEdit() && startsTyping(event) && !holdsTypedText())
        lineEdit()->selectAll();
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
    connect(lineEdit(), &QLineEdit::textChanged, this, &ItemSelector::typedTextChanged);
    // What the player types replaces the name shown.
    lineEdit()->selectAll();
}

void ItemSelector::becomePlain()
{
    if (!lineEdit())
        return;
    hideOffer();
    hideNoMatchNote();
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
    if (event->type() == QEvent::Move && m_followed.contains(watched))
        placeNoMatchNote();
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

// Where the room on the screen is too short for the rows the list may show, QComboBox cuts the
// list to the room, part of a row at its far end; the list is cut to whole rows instead, keeping
// the edge that meets the selector.
void ItemSelector::showWholeRowsOfList()
{
    QAbstractItemView *list = view();
    QWidget *popup = list->window();
    const int rowHeight = list->sizeHintForRow(0);
    const int shown = list->viewport()->height();
    if (rowHeight <= 0 || shown % rowHeight == 0)
        return;
    const int wholeHeight = popup->height() - shown % rowHeight;
    QRect place = popup->geometry();
    if (place.top() < mapToGlobal(QPoint(0, 0)).y())
        place.setTop(place.bottom() + 1 - wholeHeight);
    else
        place.setHeight(wholeHeight);
    popup->setGeometry(place);
}

void ItemSelector::typedTextChanged(const QString &typed)
{
    if (!hasFocus() || typed.isEmpty() || !holdsTypedText() || someNameContains(typed))
        hideNoMatchNote();
    else
        showNoMatchNote(typed);
}

// The note hangs below the selector, where the offer of names would stand, or above it at the foot
// of the screen; a tooltip's window, which takes neither the keyboard nor the mouse's clicks away.
void ItemSelector::showNoMatchNote(const QString &typed)
{
    if (!m_noMatchNote) {
        m_noMatchNote = new NoteLabel(this);
        m_noMatchNote->setObjectName(QStringLiteral("lblNoMatch"));
        m_noMatchNote->setAttribute(Qt::WA_ShowWithoutActivating);
        m_noMatchNote->setTextFormat(Qt::PlainText);
        m_noMatchNote->setPalette(QToolTip::palette());
        m_noMatchNote->setForegroundRole(QPalette::ToolTipText);
        m_noMatchNote->setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth));
    }
    const QString said = tr("No item\u2019s name contains \u201C%1\u201D.").arg(typed);
    m_noMatchNote->setFont(font());
    m_noMatchNote->setText(said);
    m_noMatchNote->setAccessibleName(said);
    lineEdit()->setAccessibleDescription(said);
    m_noMatchNote->adjustSize();
    m_noMatchNote->resize(std::max(m_noMatchNote->width(), width()), m_noMatchNote->height());
    if (m_followed.isEmpty()) {
        for (QWidget *around = parentWidget(); around; around = around->parentWidget()) {
            around->installEventFilter(this);
            m_followed << around;
        }
    }
    placeNoMatchNote();
    m_noMatchNote->show();
}

void ItemSelector::placeNoMatchNote()
{
    if (!m_noMatchNote)
        return;
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    QPoint place = onScreen.bottomLeft() + QPoint(0, 1);
    if (const QScreen *shownOn = screen();
        shownOn && place.y() + m_noMatchNote->height() > shownOn->availableGeometry().bottom())
        place.setY(onScreen.top() - m_noMatchNote->height());
    m_noMatchNote->move(place);
}

void ItemSelector::hideNoMatchNote()
{
    for (QWidget *around : std::as_const(m_followed))
        around->removeEventFilter(this);
    m_followed.clear();
    if (!m_noMatchNote || m_noMatchNote->isHidden())
        return;
    m_noMatchNote->hide();
    if (lineEdit())
        lineEdit()->setAccessibleDescription(QString());
}

bool ItemSelector::someNameContains(const QString &typed) const
{
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).contains(typed, Qt::CaseInsensitive))
            return true;
    }
    return false;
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
