// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QLabel>
#include <QMimeData>
#include <QWindow>

#include <functional>
#include <memory>

using namespace editorfixture;

namespace {

// What a drag was answered at each of its steps: IgnoreAction where a step was refused.
struct Answers {
    Qt::DropAction enter = Qt::IgnoreAction;
    Qt::DropAction move = Qt::IgnoreAction;
    Qt::DropAction drop = Qt::IgnoreAction;
};

// Drags data over the main window to a point and drops it there as the window system hands a
// drag from another program to the window: to the window itself, where Qt looks for the widget
// under the point that takes drops. The move carries the answer to the enter, as Qt's own drag
// handling passes it on. Shift held proposes a move, as a file manager proposes one by default.
Answers dragAndDrop(QWidget *mainWindow, QPoint at, const QMimeData *data, Qt::DropActions allowed)
{
    QWindow *window = mainWindow->windowHandle();
    const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier;
    Answers answers;
    QDragEnterEvent enter(at, allowed, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window, &enter);
    if (enter.isAccepted())
        answers.enter = enter.dropAction();
    QDragMoveEvent move(at, allowed, data, Qt::LeftButton, modifiers);
    if (answers.enter != Qt::IgnoreAction) {
        move.setDropAction(answers.enter);
        move.accept();
    }
    QApplication::sendEvent(window, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return answers;
    }
    answers.move = move.dropAction();
    QDropEvent drop(at, allowed, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window, &drop);
    if (drop.isAccepted())
        answers.drop = drop.dropAction();
    return answers;
}

std::unique_ptr<QMimeData> filesOffered(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    // As a file manager offers it: the address as text too, which a text field would type in.
    data->setText(urls.first().toString());
    return data;
}

using PlaceOf = std::function<QPoint(QWidget *mainWindow, frmMain *editor)>;

// The middle of a control of the editor window, in the main window's coordinates.
PlaceOf middleOf(const QString &name)
{
    return [name](QWidget *mainWindow, frmMain *editor) {
        auto *control = editor->findChild<QWidget *>(name);
        return control ? control->mapTo(mainWindow, control->rect().center()) : QPoint(-1, -1);
    };
}

} // namespace

Q_DECLARE_METATYPE(PlaceOf)

class TestDrops : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dropAnywhereOpensAsACopy_data();
    void dropAnywhereOpensAsACopy();
    void dragThatAllowsNoCopyIsRefused_data();
    void dragThatAllowsNoCopyIsRefused();
    void noWidgetButTheMainWindowTakesDrops();

private:
    // A Quenfar 1 window to drop onto; null (with the reason printed) when it did not open.
    frmMain *openWindowToDropOn();

    MainWindowSession m_session;
};

void TestDrops::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestDrops::cleanup()
{
    m_session.stop();
}

frmMain *TestDrops::openWindowToDropOn()
{
    const QString path = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    return openCharacter(m_session.mainWindow(), GameKind::QF1, path);
}

void TestDrops::dropAnywhereOpensAsACopy_data()
{
    QTest::addColumn<PlaceOf>("place");
    QTest::addColumn<bool>("searchable");
    QTest::addColumn<QString>("fileName");

    const PlaceOf workspace = [](QWidget *mainWindow, frmMain *) {
        QWidget *viewport = mdiArea(mainWindow)->viewport();
        return viewport->mapTo(mainWindow, viewport->rect().bottomRight() - QPoint(20, 20));
    };
    const PlaceOf titleBar = [](QWidget *mainWindow, frmMain *editor) {
        auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
        return frame->mapTo(mainWindow, QPoint(frame->width() / 2, editor->y() / 2));
    };
    for (const QString &fileName : {QStringLiteral("rogue.tw"), QStringLiteral("notes.txt")}) {
        const QByteArray kind =
            fileName.endsWith(QLatin1String(".tw")) ? "a Quenfar 2 file" : "a file of no game";
        const auto row = [&kind](const char *where) -> QTestData & {
            return QTest::addRow("%s onto %s", kind.constData(), where);
        };
        row("the workspace") << workspace << false << fileName;
        row("Gold") << middleOf("txtGold") << false << fileName;
        row("Name") << middleOf("txtName") << false << fileName;
        row("a selector") << middleOf("cboItem1") << false << fileName;
        row("a selector the keyboard is in") << middleOf("cboItem2") << true << fileName;
        row("the title picture") << middleOf("imgTitle") << false << fileName;
        row("the window's title bar") << titleBar << false << fileName;
    }
}

// A file dropped anywhere on the main window, onto an editor window's fields and selectors too,
// opens as one dropped on the workspace does, and every step of the drag is answered as a copy
// though the source proposes a move: a file manager deletes what it moved. No control takes the
// file's address as text. A file of no game opens nothing and is answered as a copy all the same,
// with the message that says why.
void TestDrops::dropAnywhereOpensAsACopy()
{
    QFETCH(PlaceOf, place);
    QFETCH(bool, searchable);
    QFETCH(QString, fileName);

    frmMain *editor = openWindowToDropOn();
    QVERIFY(editor);
    QComboBox *searched = selector(editor, 2);
    if (searchable) {
        searched->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(searched->lineEdit(), "Item #2 searchable, with the keyboard in it");
    }
    const QString dropped = m_session.write(fileName, quenfar2File(quenfar2Sample()));
    const QStringList before = {textBox(editor, "txtName")->text(),
                                textBox(editor, "txtGold")->text(), searched->currentText()};
    const QPoint at = place(m_session.mainWindow(), editor);
    QVERIFY2(m_session.mainWindow()->rect().contains(at), "the place inside the main window");

    const bool opens = fileName.endsWith(QLatin1String(".tw"));
    SeenBox message;
    ModalScript modals;
    if (!opens)
        modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));
    const auto data = filesOffered({dropped});
    const Answers answers = dragAndDrop(m_session.mainWindow(), at, data.get(),
                                        Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QCOMPARE(answers.enter, Qt::CopyAction);
    QCOMPARE(answers.move, Qt::CopyAction);
    QCOMPARE(answers.drop, Qt::CopyAction);
    QTRY_VERIFY2(modals.passed(), qPrintable(modals.report()));

    if (opens) {
        QTRY_COMPARE(editors(m_session.mainWindow()).size(), 2);
        QCOMPARE(editors(m_session.mainWindow()).last()->windowTitle(), dropped);
    } else {
        QVERIFY2(
            message.text.startsWith(QStringLiteral("Nothing was opened: \u201Cnotes.txt\u201D")),
            qPrintable(message.text));
        QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    }
    QCOMPARE((QStringList{textBox(editor, "txtName")->text(), textBox(editor, "txtGold")->text(),
                          searched->currentText()}),
             before);
    QVERIFY(!editor->blnDirty);
}

void TestDrops::dragThatAllowsNoCopyIsRefused_data()
{
    QTest::addColumn<Qt::DropActions>("allowed");
    QTest::newRow("a move only") << Qt::DropActions(Qt::MoveAction);
    QTest::newRow("a link only") << Qt::DropActions(Qt::LinkAction);
    QTest::newRow("a move or a link") << (Qt::MoveAction | Qt::LinkAction);
}

// A source that allows no copy of its file is refused at once, onto the workspace and onto a
// field alike: the drop could only be answered as the move or link it asks for. Nothing opens.
void TestDrops::dragThatAllowsNoCopyIsRefused()
{
    QFETCH(Qt::DropActions, allowed);

    frmMain *editor = openWindowToDropOn();
    QVERIFY(editor);
    const QString dropped = m_session.write("rogue.tw", quenfar2File(quenfar2Sample()));
    const QString gold = textBox(editor, "txtGold")->text();
    const auto data = filesOffered({dropped});
    for (const PlaceOf &place : {middleOf("txtGold"), middleOf("imgTitle")}) {
        ModalScript nothingAsked;
        const Answers answers = dragAndDrop(
            m_session.mainWindow(), place(m_session.mainWindow(), editor), data.get(), allowed);
        QCOMPARE(answers.enter, Qt::IgnoreAction);
        QCOMPARE(answers.drop, Qt::IgnoreAction);
        QTest::qWait(50);
        QVERIFY2(nothingAsked.passed(), qPrintable(nothingAsked.report()));
    }
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    QCOMPARE(textBox(editor, "txtGold")->text(), gold);
}

// No widget of the main window takes drops but the main window itself, which opens what is
// dropped: not the workspace, a window's frame, its text fields, its selectors, nor the search
// field a selector becomes with the keyboard in it. A widget that took them would be handed every
// drop over it, and a text field types the file's address in.
void TestDrops::noWidgetButTheMainWindowTakesDrops()
{
    const QString path = m_session.write(
        "THIEVES.INF", roster({quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta")}));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 1);
    QVERIFY(editor);
    QComboBox *searched = selector(editor, 12);
    searched->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(searched->lineEdit(), "Item #12 searchable, with the keyboard in it");

    QStringList takingDrops;
    const QList<QWidget *> widgets = m_session.mainWindow()->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->window() == m_session.mainWindow() && widget->acceptDrops())
            takingDrops << QStringLiteral("%1 %2").arg(
                QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    }
    QCOMPARE(takingDrops, QStringList());
    QVERIFY(m_session.mainWindow()->acceptDrops());
}

QTEST_MAIN(TestDrops)
#include "tst_drops.moc"
