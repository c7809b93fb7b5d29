// SPDX-License-Identifier: GPL-3.0-or-later
// The item selectors as a player meets them: the list a click opens, typing after a pick, and a
// search that no item's name answers. CTest runs the suite at scale factors 1 and 2.
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QCompleter>
#include <QImage>
#include <QLabel>
#include <QScreen>

using namespace editorfixture;

namespace {

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Moves an editor window up or down so that one of its selectors has its foot at a share of the
// screen's height, counted from the top.
void standWithItsFootAt(QComboBox *combo, qreal share)
{
    QWidget *frame = combo->parentWidget()->parentWidget();
    const QRect screen = combo->screen()->availableGeometry();
    const int foot = screen.top() + int(screen.height() * share);
    frame->move(frame->x(), frame->y() + foot - onScreen(combo).bottom());
}

// The note beside a selector that no item's name holds its text, when it is up.
QLabel *shownNote()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *note = qobject_cast<QLabel *>(window);
        if (note && note->objectName() == QLatin1String("lblNoMatch") && note->isVisible())
            return note;
    }
    return nullptr;
}

QString noMatchWords(const QString &typed)
{
    return QStringLiteral("No item\u2019s name contains \u201C%1\u201D.").arg(typed);
}

// How the player picks an item in a selector the keyboard is in.
enum class Pick { OfferEnter, OfferClick, ListClick, ArrowKey, TypedNameEnter, Escape };

// How a search that no name answers ends.
enum class Ending { Escape, Enter, Tab, TypedBack, WindowMoved };

} // namespace

Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Ending)

class TestItemList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickOpensWholeRowsAroundTheChosenItem_data();
    void clickOpensWholeRowsAroundTheChosenItem();
    void typingAfterAPickStartsANewSearch_data();
    void typingAfterAPickStartsANewSearch();
    void textNoNameHoldsIsSaidBesideTheSelector_data();
    void textNoNameHoldsIsSaidBesideTheSelector();
    void aListIsBuiltOnlyWhenItIsOpened_data();
    void aListIsBuiltOnlyWhenItIsOpened();

private:
    frmMain *openSample(GameKind game);

    MainWindowSession m_session;
};

void TestItemList::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestItemList::cleanup()
{
    m_session.stop();
}

frmMain *TestItemList::openSample(GameKind game)
{
    return editorfixture::openSample(m_session.mainWindow(), game, m_session.writeSample(game));
}

void TestItemList::clickOpensWholeRowsAroundTheChosenItem_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("slot");
    QTest::addColumn<qreal>("footAt");
    QTest::addColumn<int>("mostRows");

    // The selector's foot at a share of the screen's height (none: where the window opens), and
    // the most rows it shows (none: as the window makes it). With more rows than the screen
    // holds, neither the room below nor that above takes them all.
    QTest::newRow("Quenfar 3, the chosen item near the end") << GameKind::QF3 << 2 << -1.0 << 0;
    QTest::newRow("Quenfar 1, the chosen item at the start") << GameKind::QF1 << 1 << -1.0 << 0;
    QTest::newRow("Quenfar 2, the chosen item in the middle") << GameKind::QF2 << 4 << -1.0 << 0;
    QTest::newRow("Quenfar 3, at the foot of the screen") << GameKind::QF3 << 3 << 0.98 << 0;
    QTest::newRow("Quenfar 3, more rows than the room below or above")
        << GameKind::QF3 << 3 << 0.56 << 100;
}

// A click on a plain selector opens its list below it or, with no room there, above it: inside
// the screen, as many whole rows as the selector shows at most or as the room allows, the chosen
// item among them with its neighbours on both sides, and no strip of another colour than the
// list's own rows (the window's black stood at both ends of the list).
void TestItemList::clickOpensWholeRowsAroundTheChosenItem()
{
    QFETCH(GameKind, game);
    QFETCH(int, slot);
    QFETCH(qreal, footAt);
    QFETCH(int, mostRows);

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, slot);
    const int chosen = combo->currentIndex();
    if (footAt >= 0)
        standWithItsFootAt(combo, footAt);
    if (mostRows > 0)
        combo->setMaxVisibleItems(mostRows);
    const QRect screen = combo->screen()->availableGeometry();
    const QRect comboPlace = onScreen(combo);
    QVERIFY2(screen.contains(comboPlace), "the selector stands on the screen");

    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QWidget *popup = list->window();
    const QRect place = popup->geometry();
    QVERIFY2(screen.contains(place), "the list lies inside the screen");

    const int rowHeight = list->sizeHintForRow(0);
    const int shown = list->viewport()->height();
    QVERIFY(rowHeight > 0);
    QCOMPARE(shown % rowHeight, 0);
    const int rows = shown / rowHeight;
    const int chrome = popup->height() - shown;
    const int room =
        std::max(screen.bottom() - comboPlace.bottom(), comboPlace.top() - screen.top());
    const int wanted = std::min(combo->maxVisibleItems(), (room - chrome) / rowHeight);
    QVERIFY2(rows >= wanted - 1 && rows <= combo->maxVisibleItems(),
             qPrintable(QStringLiteral("%1 rows shown, %2 wanted").arg(rows).arg(wanted)));

    const int top = list->indexAt(QPoint(1, 1)).row();
    const int above = chosen - top;
    const int below = rows - 1 - above;
    const int half = (rows - 1) / 2;
    QVERIFY2(above >= std::min(chosen, half) &&
                 below >= std::min(combo->count() - 1 - chosen, half),
             qPrintable(QStringLiteral("item %1 of %2, %3 rows above it and %4 below")
                            .arg(chosen)
                            .arg(combo->count())
                            .arg(above)
                            .arg(below)));

    // The list's window in the application's colours, not the selector's black window; down its
    // left edge, inside its frame, the list's rows in their own colour, the chosen one aside.
    QCOMPARE(popup->palette().color(QPalette::Window),
             QGuiApplication::palette().color(QPalette::Window));
    const QImage picture = popup->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const auto *framed = qobject_cast<const QFrame *>(popup);
    const int frame = framed ? framed->frameWidth() : 0;
    const QColor rowColour = list->palette().color(QPalette::Base);
    const QRect chosenRow = list->visualRect(list->model()->index(chosen, 0))
                                .translated(list->viewport()->mapTo(popup, QPoint(0, 0)));
    for (int y = frame; y < popup->height() - frame; ++y) {
        if (y >= chosenRow.top() && y <= chosenRow.bottom())
            continue;
        const QColor colour = picture.pixelColor((QPointF(frame + 1, y) * scale).toPoint());
        QVERIFY2(colour == rowColour,
                 qPrintable(QStringLiteral("%1 at %2 of the list's %3 pixels, the rows' %4")
                                .arg(colour.name())
                                .arg(y)
                                .arg(popup->height())
                                .arg(rowColour.name())));
    }

    QVERIFY2(place.top() > comboPlace.top() || place.bottom() < comboPlace.bottom(),
             "the list hangs below the selector or stands above it");
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), chosen);
}

void TestItemList::typingAfterAPickStartsANewSearch_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<int>("code");

    QTest::newRow("the offer's name, Enter") << Pick::OfferEnter << 1;
    QTest::newRow("the offer's name, a click") << Pick::OfferClick << 1;
    QTest::newRow("the list's item, a click") << Pick::ListClick << 7;
    QTest::newRow("an arrow key") << Pick::ArrowKey << 3;
    QTest::newRow("a typed name, Enter") << Pick::TypedNameEnter << 7;
    QTest::newRow("typed text, Escape") << Pick::Escape << 2;
}

// Once an item is picked, or Escape has put the chosen one back, the selector shows the item's
// name and the next letters typed start a new search: "mace" offers the five maces instead of
// being added to the name ("Torchmace", which matches nothing). Escape then puts the picked item
// back.
void TestItemList::typingAfterAPickStartsANewSearch()
{
    QFETCH(Pick, pick);
    QFETCH(int, code);

    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 2);
    QCOMPARE(combo->currentIndex(), 2);
    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->isEditable());
    QAbstractItemView *list = combo->view();
    const auto offer = [combo] { return combo->completer()->popup(); };
    switch (pick) {
    case Pick::OfferEnter:
        QTest::keyClicks(combo, "torc");
        QTRY_VERIFY(offer()->isVisible());
        QTest::keyClick(offer(), Qt::Key_Down);
        QTest::keyClick(offer(), Qt::Key_Return);
        break;
    case Pick::OfferClick: {
        QTest::keyClicks(combo, "torc");
        QTRY_VERIFY(offer()->isVisible());
        const QRect row = offer()->visualRect(offer()->model()->index(0, 0));
        QTest::mouseClick(offer()->viewport(), Qt::LeftButton, {}, row.center());
        break;
    }
    case Pick::ListClick: {
        combo->showPopup();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex item = list->model()->index(code, 0);
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QTRY_VERIFY(!list->isVisible());
        QTRY_VERIFY(combo->hasFocus());
        break;
    }
    case Pick::ArrowKey:
        QTest::keyClick(combo, Qt::Key_Down);
        break;
    case Pick::TypedNameEnter:
        QTest::keyClicks(combo, "halb");
        pressKey(Qt::Key_Return);
        break;
    case Pick::Escape:
        QTest::keyClicks(combo, "torc");
        pressKey(Qt::Key_Escape);
        break;
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(combo->currentIndex(), code);
    QCOMPARE(combo->currentText(), combo->itemText(code));

    QTest::keyClicks(QApplication::focusWidget(), "mace");
    QCOMPARE(combo->currentText(), QStringLiteral("mace"));
    QTRY_VERIFY(offer()->isVisible());
    QCOMPARE(combo->completer()->completionCount(), 5);
    QCOMPARE(combo->currentIndex(), code);
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!offer()->isVisible());
    QCOMPARE(combo->currentText(), combo->itemText(code));
}

void TestItemList::textNoNameHoldsIsSaidBesideTheSelector_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("more");
    QTest::addColumn<Ending>("ending");

    QTest::newRow("Escape") << "lamp"
                            << "z" << Ending::Escape;
    QTest::newRow("Enter") << "lamp"
                           << "z" << Ending::Enter;
    QTest::newRow("Tab to the next field") << "lamp"
                                           << "z" << Ending::Tab;
    QTest::newRow("Backspace back to a name") << "lamp"
                                              << "z" << Ending::TypedBack;
    QTest::newRow("the window moved meanwhile") << "lamp"
                                                << "z" << Ending::WindowMoved;
    QTest::newRow("text like markup, Escape") << "lamp"
                                              << "%1&<b>" << Ending::Escape;
}

// Typed text that no item's name contains (some name holds the text before the last letters)
// says so in a note just below the selector, in the
// player's words as typed, and for screen readers too; the keyboard stays in the selector, where
// the next letter goes on the text and the note follows it. The note goes with the text: on
// Escape, Enter or Tab (the chosen item's name back) and on typing back to a name; it follows the
// window when it moves.
void TestItemList::textNoNameHoldsIsSaidBesideTheSelector()
{
    QFETCH(QString, named);
    QFETCH(QString, more);
    QFETCH(Ending, ending);
    const QString typed = named + more;

    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 2);
    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->isEditable());
    QTest::keyClicks(combo, named);
    QVERIFY2(!shownNote(), "no note while a name holds the text");
    // The offer of names has the keyboard while it is up.
    QTest::keyClicks(QApplication::activePopupWidget(), more);
    QCOMPARE(combo->currentText(), typed);

    // The note comes, and goes, with the key that makes the text: no waiting for it.
    QLabel *note = shownNote();
    QVERIFY2(note, "a note shown that no item's name holds the text");
    QCOMPARE(note->text(), noMatchWords(typed));
    QCOMPARE(note->textFormat(), Qt::PlainText);
    QCOMPARE(combo->lineEdit()->accessibleDescription(), noMatchWords(typed));
    const QRect comboPlace = onScreen(combo);
    QCOMPARE(note->frameGeometry().topLeft(), comboPlace.bottomLeft() + QPoint(0, 1));
    QVERIFY(note->width() >= combo->width());
    QVERIFY(combo->hasFocus());
    QVERIFY(!QApplication::activePopupWidget());

    QTest::keyClick(combo, Qt::Key_Q);
    QCOMPARE(combo->currentText(), typed + QLatin1Char('q'));
    QCOMPARE(note->text(), noMatchWords(typed + QLatin1Char('q')));
    QTest::keyClick(combo, Qt::Key_Backspace);

    switch (ending) {
    case Ending::Escape:
        pressKey(Qt::Key_Escape);
        break;
    case Ending::Enter:
        pressKey(Qt::Key_Return);
        break;
    case Ending::Tab:
        pressKey(Qt::Key_Tab);
        QTRY_VERIFY(!combo->hasFocus());
        break;
    case Ending::TypedBack:
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->currentText(), named);
        QVERIFY(!note->isVisible());
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        break;
    case Ending::WindowMoved: {
        QWidget *frame = editor->parentWidget();
        frame->move(frame->pos() + QPoint(30, 20));
        QCOMPARE(note->frameGeometry().topLeft(), onScreen(combo).bottomLeft() + QPoint(0, 1));
        QCOMPARE(note->frameGeometry().topLeft(), comboPlace.bottomLeft() + QPoint(30, 21));
        pressKey(Qt::Key_Escape);
        break;
    }
    }
    QVERIFY2(!shownNote(), "the note gone with the text");
    QCOMPARE(combo->currentText(), QStringLiteral("Lamp"));
    QCOMPARE(combo->currentIndex(), 2);
    if (combo->lineEdit())
        QVERIFY(combo->lineEdit()->accessibleDescription().isEmpty());
    QVERIFY(!editor->blnDirty);
}

void TestItemList::aListIsBuiltOnlyWhenItIsOpened_data()
{
    QTest::addColumn<GameKind>("game");
    for (const fixture::TestGame &game : fixture::testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

// A selector's list, with its frame, scroll bars and view, is made when it first opens: made for
// every selector of every window, the lists more than doubled what a window cost.
void TestItemList::aListIsBuiltOnlyWhenItIsOpened()
{
    QFETCH(GameKind, game);
    const auto listsMade = [](const QComboBox *combo) {
        int made = 0;
        for (const QObject *child : combo->children())
            made += child->inherits("QComboBoxPrivateContainer") ? 1 : 0;
        return made;
    };

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    const QList<QComboBox *> selectors = editor->findChildren<QComboBox *>();
    QVERIFY(!selectors.isEmpty());
    for (const QComboBox *combo : selectors)
        QVERIFY2(listsMade(combo) == 0, qPrintable(combo->objectName()));

    QComboBox *opened = selector(editor, 1);
    QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rect().center());
    QTRY_VERIFY(opened->view()->isVisible());
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!opened->view()->isVisible());
    for (const QComboBox *combo : selectors)
        QVERIFY2(listsMade(combo) == (combo == opened ? 1 : 0), qPrintable(combo->objectName()));
}

QTEST_MAIN(TestItemList)
#include "tst_itemlist.moc"
