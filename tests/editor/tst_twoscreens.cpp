// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a desktop of two screens of different resolution: the offscreen platform given two
// screens side by side, 72 and 96 dots per inch, with Qt's scaling off so that each screen's own
// resolution sizes the fonts (as it does where the scaling is rounded to whole factors). The
// labels hold a font of 9 points at 72 dots per inch, and a smaller one at 96.
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QLabel>
#include <QMap>
#include <QScreen>

using namespace editorfixture;

namespace {

const QString LeftScreen = QStringLiteral("Left");
const QString RightScreen = QStringLiteral("Right");

QByteArray screensConfiguration()
{
    return R"({"screens": [
        {"name": "Left", "x": 0, "y": 0, "width": 1280, "height": 1024,
         "logicalDpi": 72, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Right", "x": 1280, "y": 0, "width": 1280, "height": 1024,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})";
}

QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The labels of a window whose text does not show whole in the font they are drawn in, by name: a
// painter draws a widget's font at the resolution of the screen the widget is on.
QStringList cutLabels(const QWidget *window)
{
    QStringList cut;
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics metrics(QFont(label->font(), label));
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label->width(), 0xFFFF),
                                 int(label->alignment()) | Qt::TextWordWrap, label->text());
        const bool fits = label->wordWrap()
                              ? needed.height() <= label->height()
                              : metrics.horizontalAdvance(label->text()) <= label->width();
        if (!fits)
            cut.append(label->objectName());
    }
    return cut;
}

// Each game, with the main window first on one screen and then on the other.
void addGamesAndScreens()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const GameKind game : fixture::gameKinds()) {
        const int number = quenfar::gameNumber(game);
        QTest::addRow("Quenfar %d, left then right", number) << game << LeftScreen << RightScreen;
        QTest::addRow("Quenfar %d, right then left", number) << game << RightScreen << LeftScreen;
    }
}

} // namespace

class TestTwoScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachWindowFitsTheScreenItOpensOn_data();
    void eachWindowFitsTheScreenItOpensOn();
    void windowFitsAgainOnTheScreenItIsMovedTo_data();
    void windowFitsAgainOnTheScreenItIsMovedTo();

private:
    // Puts the main window, maximised, on the named screen; false when it did not get there.
    bool moveMainWindowTo(const QString &screenName);
    frmMain *openSample(GameKind game);

    MainWindowSession m_session;
};

void TestTwoScreens::initTestCase()
{
    QScreen *left = screenNamed(LeftScreen);
    QScreen *right = screenNamed(RightScreen);
    QVERIFY2(left && right, "the platform was not given the two screens");
    QCOMPARE(left->logicalDotsPerInch(), 72.0);
    QCOMPARE(right->logicalDotsPerInch(), 96.0);
}

void TestTwoScreens::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestTwoScreens::cleanup()
{
    m_session.stop();
}

bool TestTwoScreens::moveMainWindowTo(const QString &screenName)
{
    frmMDIMain *main = m_session.mainWindow();
    QScreen *screen = screenNamed(screenName);
    if (!screen)
        return false;
    main->showNormal();
    main->setScreen(screen);
    main->move(screen->geometry().topLeft());
    main->showMaximized();
    if (!QTest::qWaitFor([main, screen] { return main->screen() == screen; }, 5000)) {
        qWarning("the main window did not reach the screen %s", qPrintable(screenName));
        return false;
    }
    return reactivate(main);
}

frmMain *TestTwoScreens::openSample(GameKind game)
{
    return editorfixture::openSample(m_session.mainWindow(), game, m_session.writeSample(game));
}

void TestTwoScreens::eachWindowFitsTheScreenItOpensOn_data()
{
    addGamesAndScreens();
}

// A window of a game opened on one screen and one opened on the other each show every label whole
// in the font they are drawn in there, and the window on the coarser screen (fewer dots per inch)
// takes the larger point size: a fit found on one screen is not handed to a window on the other.
void TestTwoScreens::eachWindowFitsTheScreenItOpensOn()
{
    QFETCH(GameKind, game);
    QFETCH(QString, first);
    QFETCH(QString, second);

    QMap<QString, qreal> pointSizes;
    for (const QString &screen : {first, second}) {
        QVERIFY(moveMainWindowTo(screen));
        frmMain *editor = openSample(game);
        QVERIFY(editor);
        QCOMPARE(editor->screen()->name(), screen);
        const QStringList cut = cutLabels(editor);
        QVERIFY2(cut.isEmpty(), qPrintable(screen + QStringLiteral(": ") + cut.join(u' ')));
        pointSizes.insert(screen, editor->font().pointSizeF());
    }
    QVERIFY2(pointSizes.value(LeftScreen) > pointSizes.value(RightScreen),
             qPrintable(QStringLiteral("%1 pt on the left, %2 pt on the right")
                            .arg(pointSizes.value(LeftScreen))
                            .arg(pointSizes.value(RightScreen))));
}

void TestTwoScreens::windowFitsAgainOnTheScreenItIsMovedTo_data()
{
    addGamesAndScreens();
}

// A window that moves with the main window to the other screen takes the font that a window
// opened there takes, with every label whole.
void TestTwoScreens::windowFitsAgainOnTheScreenItIsMovedTo()
{
    QFETCH(GameKind, game);
    QFETCH(QString, first);
    QFETCH(QString, second);

    QVERIFY(moveMainWindowTo(first));
    QPointer<frmMain> moved = openSample(game);
    QVERIFY(moved);
    const qreal before = moved->font().pointSizeF();
    QVERIFY(moveMainWindowTo(second));
    QCOMPARE(moved->screen()->name(), second);
    const QStringList cut = cutLabels(moved);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u' ')));

    frmMain *opened = openSample(game);
    QVERIFY(opened);
    QCOMPARE(moved->font().pointSizeF(), opened->font().pointSizeF());
    QVERIFY(moved->font().pointSizeF() != before);
}

int main(int argc, char *argv[])
{
    QTemporaryDir configFolder;
    const QString configPath = configFolder.filePath(QStringLiteral("screens.json"));
    if (!configFolder.isValid() || !writeWhole(configPath, screensConfiguration())) {
        std::fprintf(stderr, "could not write the screens' configuration\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configPath));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TestTwoScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twoscreens.moc"
