// SPDX-License-Identifier: GPL-3.0-or-later
// A long session: a character opened through the Character menu and the open dialog and closed
// again, over and over, leaves nothing behind, neither objects nor new entries in the style's
// caches.
#include "tests/support/editorfixtures.h"
#include "tests/support/expectedwindow.h"

#include <QAbstractFileIconProvider>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QStringListModel>

using namespace editorfixture;

namespace {

// What one cycle left, and what its window and dialog were drawn with.
struct CycleTrace {
    qsizetype widgets = 0;
    qsizetype windows = 0;
    qsizetype objects = 0;
    // The palettes of the editor window's item selectors, under whose keys the style caches what
    // it draws of them.
    QList<qint64> paletteKeys;
    // The open dialog's file and folder icons, under whose keys their drawings are cached.
    QList<qint64> iconKeys;
};

qsizetype livingObjects()
{
    qsizetype count = QCoreApplication::instance()->findChildren<QObject *>().size();
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        count += 1 + window->findChildren<QObject *>().size();
    return count;
}

// File dialog: notes the keys of its icons, then chooses the file.
ModalScript::Action noteIconsThenChoose(const QString &path, QList<qint64> *iconKeys)
{
    return [path, iconKeys](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog || !dialog->iconProvider())
            return false;
        const QAbstractFileIconProvider *icons = dialog->iconProvider();
        *iconKeys = {icons->icon(QAbstractFileIconProvider::Folder).cacheKey(),
                     icons->icon(QAbstractFileIconProvider::File).cacheKey(),
                     icons->icon(QAbstractFileIconProvider::Computer).cacheKey()};
        return chooseFile(path)(widget);
    };
}

} // namespace

class TestLongSession : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openAndCloseLeaveNothingBehind_data();
    void openAndCloseLeaveNothingBehind();
    void labelsOfEveryWindowShareTheirColours();
    void windowsOfOneGameShareTheirItemNames();

private:
    // Opens the file through the menu and the dialog (a roster at its first record), notes how
    // the window and the dialog were drawn, closes the window through the menu and, once it is
    // gone, counts what is left.
    void cycle(GameKind game, const QString &path, CycleTrace *trace);

    MainWindowSession m_session;
};

void TestLongSession::init()
{
    m_session.start(MainWindowSession::Ready::Exposed);
}

void TestLongSession::cleanup()
{
    m_session.stop();
}

void TestLongSession::cycle(GameKind game, const QString &path, CycleTrace *trace)
{
    QWidget *main = m_session.mainWindow();
    ModalScript modals;
    modals.then(QStringLiteral("filedlg"), noteIconsThenChoose(path, &trace->iconKeys));
    if (testGame(game).isRoster())
        modals.then(QStringLiteral("frmQF3Char"), pickRecord(0));
    QVERIFY(trigger(main, openItemOf(game)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(editors(main).size(), 1);
    frmMain *editor = editors(main).constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(editor));

    trace->paletteKeys.clear();
    for (int slot = 1; slot <= 12; ++slot)
        trace->paletteKeys.append(selector(editor, slot)->palette().cacheKey());

    const QPointer<frmMain> closing(editor);
    QVERIFY(trigger(main, QStringLiteral("mnuClose")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!closing);
    QVERIFY(editors(main).isEmpty());
    trace->widgets = QApplication::allWidgets().size();
    trace->windows = QApplication::topLevelWidgets().size();
    trace->objects = livingObjects();
}

void TestLongSession::openAndCloseLeaveNothingBehind_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");

    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind << game.sampleFile() << game.fileName;
}

// After the first cycle, which loads what any open loads once, every cycle ends with the same
// widgets, windows and objects as the first; each window's selectors and each dialog's icons are
// drawn under the same keys as the first's, so the caches hold one drawing of each, not one per
// cycle. The selectors' shared palette follows a change of the application's colours, the black
// background aside.
void TestLongSession::openAndCloseLeaveNothingBehind()
{
    QFETCH(GameKind, game);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    const QString path = m_session.write(fileName, bytes);

    CycleTrace first;
    cycle(game, path, &first);
    for (int again = 0; again < 3; ++again) {
        CycleTrace next;
        cycle(game, path, &next);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(next.widgets, first.widgets);
        QCOMPARE(next.windows, first.windows);
        QCOMPARE(next.objects, first.objects);
        QCOMPARE(next.paletteKeys, first.paletteKeys);
        QCOMPARE(next.iconKeys, first.iconKeys);
    }

    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(200, 40, 40));
    QApplication::setPalette(changed);
    QVERIFY(openCharacter(m_session.mainWindow(), game, path, 1));
    frmMain *editor = editors(m_session.mainWindow()).constFirst();
    QCOMPARE(editor->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(selector(editor, 1)->palette().color(QPalette::Button), QColor(200, 40, 40));
    changed.setColor(QPalette::Button, QColor(40, 40, 200));
    QApplication::setPalette(changed);
    // The change reaches the windows from the event loop.
    QTRY_COMPARE(selector(editor, 1)->palette().color(QPalette::Button), QColor(40, 40, 200));
    QCOMPARE(editor->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(selector(editor, 12)->palette().color(QPalette::Window), QColor(Qt::black));
}

// The yellow labels of every window, of every game, share one palette: one given to each label
// alone costs a copy of the window's colours per label. It follows a change of the application's
// colours, their yellow text and the black background aside.
void TestLongSession::labelsOfEveryWindowShareTheirColours()
{
    QWidget *main = m_session.mainWindow();
    const QString hero = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    const QString thieves = m_session.write("THIEVES.INF", roster({quenfar3Sample(1, "Alpha")}));
    QVERIFY(openCharacter(main, GameKind::QF1, hero));
    QVERIFY(openCharacter(main, GameKind::QF3, thieves, 1));
    QList<const QLabel *> labels;
    for (const frmMain *editor : editors(main)) {
        for (const QLabel *label : editor->findChildren<QLabel *>()) {
            if (label->objectName() != u"imgTitle")
                labels.append(label);
        }
    }
    // Two windows' labels, the title pictures aside.
    QCOMPARE(labels.size(), 2 * (fixture::editorLabelCount() - 1));
    auto sharedKeys = [&labels] {
        QSet<qint64> keys;
        for (const QLabel *label : std::as_const(labels))
            keys.insert(label->palette().cacheKey());
        return keys.size();
    };
    QCOMPARE(sharedKeys(), 1);

    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette changed = before;
    changed.setColor(QPalette::Link, QColor(200, 40, 40));
    changed.setColor(QPalette::WindowText, QColor(40, 200, 40));
    QApplication::setPalette(changed);
    // The change reaches the windows from the event loop.
    QTRY_COMPARE(labels.constFirst()->palette().color(QPalette::Link), QColor(200, 40, 40));
    QCOMPARE(sharedKeys(), 1);
    for (const QLabel *label : std::as_const(labels)) {
        QCOMPARE(label->palette().color(QPalette::Link), QColor(200, 40, 40));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
    }
}

// Two windows on the same roster list the same item names: the one list their game's table gives,
// not a copy in each window.
void TestLongSession::windowsOfOneGameShareTheirItemNames()
{
    QWidget *main = m_session.mainWindow();
    const QString path = m_session.write(
        "THIEVES.INF", roster({quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta")}));
    QVERIFY(openCharacter(main, GameKind::QF3, path, 1));
    QVERIFY(openCharacter(main, GameKind::QF3, path, 2));
    const QList<frmMain *> windows = editors(main);
    QCOMPARE(windows.size(), 2);
    auto namesOf = [](frmMain *editor) {
        auto *model = qobject_cast<QStringListModel *>(selector(editor, 1)->model());
        return model ? model->stringList() : QStringList();
    };
    const QStringList first = namesOf(windows[0]);
    QCOMPARE(first.size(), 249);
    QVERIFY(namesOf(windows[1]).isSharedWith(first));
    QCOMPARE(selector(windows[1], 12)->model(), selector(windows[1], 1)->model());
}

QTEST_MAIN(TestLongSession)
#include "tst_longsession.moc"
