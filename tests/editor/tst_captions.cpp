// SPDX-License-Identifier: GPL-3.0-or-later
// Which window is which: a caption too long for its place loses folders from the middle of its
// path, never the file's name or a roster's record number, in the editor window's title bar and in
// the Character menu's list of windows. CTest runs the suite at scale factors 1 and 2.
#include "tests/support/drawntext.h"
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

using namespace editorfixture;

namespace {

const QChar Ellipsis(0x2026);

// Where the frame's style puts the caption's label, in the frame's coordinates: the title bar less
// its buttons and icon.
QRect captionLabel(QMdiSubWindow *frame)
{
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(frame);
    titleBar.titleBarFlags = frame->windowFlags();
    titleBar.titleBarState = frame->windowState();
    titleBar.subControls = QStyle::SC_All;
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, frame);
    titleBar.rect = QRect(0, 0, frame->width(), height);
    return frame->style()->subControlRect(QStyle::CC_TitleBar, &titleBar, QStyle::SC_TitleBarLabel,
                                          frame);
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleBarKeepsTheFileNameAndRecordNumber_data();
    void titleBarKeepsTheFileNameAndRecordNumber();
    void windowListKeepsTheFileNameAndRecordNumber_data();
    void windowListKeepsTheFileNameAndRecordNumber();

private:
    void captionCases();
    // Opens the game's sample, written under the folders, and gives its window's frame.
    QMdiSubWindow *openUnder(GameKind game, const QStringList &folders, const QString &fileName);

    MainWindowSession m_session;
};

void TestCaptions::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestCaptions::cleanup()
{
    m_session.stop();
}

void TestCaptions::captionCases()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("whole");

    const QStringList deep = {"home",    "player",      "Documents",          "Games",
                              "Quenfar", "saved games", "the third campaign", "saves"};
    QTest::newRow("Quenfar 3, a deep folder") << GameKind::QF3 << deep << "THIEVES.INF"
                                              << "/saves/THIEVES.INF (Character # 2)" << false;
    QTest::newRow("Quenfar 1, a deep folder and a long name")
        << GameKind::QF1 << deep << "Aldric the Wanderer of the Northern Reaches.tpw"
        << "/Aldric the Wanderer of the Northern Reaches.tpw" << false;
    QTest::newRow("Quenfar 2, a folder with a name like markup")
        << GameKind::QF2 << (deep + QStringList{"%1 & <b>more</b>"}) << "rogue.tw"
        << "/%1 & <b>more</b>/rogue.tw" << false;
    QTest::newRow("Quenfar 2, a short path") << GameKind::QF2 << QStringList{} << "rogue.tw"
                                             << "/rogue.tw" << true;
}

QMdiSubWindow *TestCaptions::openUnder(GameKind game, const QStringList &folders,
                                       const QString &fileName)
{
    const QString folder = (QStringList{m_session.folder()} + folders).join(QLatin1Char('/'));
    if (!QDir().mkpath(folder))
        return nullptr;
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!writeWhole(path, testGame(game).sampleFile()))
        return nullptr;
    frmMain *editor = editorfixture::openSample(m_session.mainWindow(), game, path);
    if (!editor)
        return nullptr;
    return qobject_cast<QMdiSubWindow *>(editor->parentWidget());
}

void TestCaptions::titleBarKeepsTheFileNameAndRecordNumber_data()
{
    captionCases();
}

// The frame's title bar draws the caption whole where it fits; where it does not, the path's
// start, an ellipsis for the folders left out, and its end from the last folders kept through
// the file's name and the record number, within the caption's label. The window's title stays
// the whole path.
void TestCaptions::titleBarKeepsTheFileNameAndRecordNumber()
{
    QFETCH(GameKind, game);
    QFETCH(QStringList, folders);
    QFETCH(QString, fileName);
    QFETCH(QString, end);
    QFETCH(bool, whole);

    QMdiSubWindow *frame = openUnder(game, folders, fileName);
    QVERIFY(frame);
    const QString caption = frame->windowTitle();
    QVERIFY2(caption.endsWith(end), qPrintable(caption));
    QVERIFY(caption.startsWith(m_session.folder()));

    const QRect label = captionLabel(frame);
    const QRect titleBar(0, 0, frame->width(), frame->widget()->y());
    // The style may draw the caption twice, its shadow first.
    QStringList shown;
    QRectF shownBox;
    for (const DrawnText &drawn : drawnTexts(frame, titleBar)) {
        if (drawn.box.intersects(titleBar)) {
            shown << drawn.text;
            shownBox = shownBox.isNull() ? drawn.box : shownBox.united(drawn.box);
        }
    }
    shown.removeDuplicates();
    QCOMPARE(shown.size(), 1);
    const QString drawn = shown.first();
    QVERIFY2(drawn.endsWith(end), qPrintable(drawn));
    QVERIFY2(shownBox.left() >= label.left() && shownBox.right() <= label.right() + 1,
             qPrintable(QStringLiteral("%1 drawn across %2 to %3, the label %4 to %5")
                            .arg(drawn)
                            .arg(shownBox.left())
                            .arg(shownBox.right())
                            .arg(label.left())
                            .arg(label.right())));
    if (whole) {
        QCOMPARE(drawn, caption);
        return;
    }
    QVERIFY2(drawn.count(Ellipsis) == 1, qPrintable(drawn));
    const QString before = drawn.section(Ellipsis, 0, 0);
    const QString after = drawn.section(Ellipsis, 1);
    QVERIFY2(caption.startsWith(before) && before.endsWith(QLatin1Char('/')), qPrintable(drawn));
    QVERIFY2(caption.endsWith(after) && after.startsWith(QLatin1Char('/')), qPrintable(drawn));
}

void TestCaptions::windowListKeepsTheFileNameAndRecordNumber_data()
{
    captionCases();
}

// The Character menu's entry for a window shows its caption the same way, its tip the whole
// caption, and carries no access key of its own.
void TestCaptions::windowListKeepsTheFileNameAndRecordNumber()
{
    QFETCH(GameKind, game);
    QFETCH(QStringList, folders);
    QFETCH(QString, fileName);
    QFETCH(QString, end);
    QFETCH(bool, whole);

    QMdiSubWindow *frame = openUnder(game, folders, fileName);
    QVERIFY(frame);
    const QString caption = frame->windowTitle();
    auto *menu = m_session.mainWindow()->findChild<QMenu *>(QStringLiteral("mnuCharacter"));
    QVERIFY(menu);
    menu->popup(m_session.mainWindow()->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menu->isVisible());
    QAction *entry = menuItem(m_session.mainWindow(), "mnuWindow1");
    QVERIFY(entry);
    const QString text = entry->text();
    menu->hide();

    QCOMPARE(entry->toolTip(), caption);
    QVERIFY2(text.startsWith(QStringLiteral("1 ")), qPrintable(text));
    QVERIFY2(QKeySequence::mnemonic(text).isEmpty(), qPrintable(text));
    const QString shown = text.mid(2).replace(QStringLiteral("&&"), QStringLiteral("&"));
    QVERIFY2(shown.endsWith(end), qPrintable(shown));
    if (whole) {
        QCOMPARE(shown, caption);
        return;
    }
    QVERIFY2(shown.count(Ellipsis) == 1, qPrintable(shown));
    const QString before = shown.section(Ellipsis, 0, 0);
    const QString after = shown.section(Ellipsis, 1);
    QVERIFY2(caption.startsWith(before) && before.endsWith(QLatin1Char('/')), qPrintable(shown));
    QVERIFY2(caption.endsWith(after) && after.startsWith(QLatin1Char('/')), qPrintable(shown));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
