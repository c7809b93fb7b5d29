// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"
#include "tests/support/expecteditems.h"
#include "tests/support/expectedwindow.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QSignalSpy>
#include <QTreeView>
#include <QWindow>

#include <memory>

using namespace editorfixture;

namespace {

// Runs the application's event loop until something ends it and gives its exit code, or 1, with a
// warning, when nothing has ended it after 5 seconds: a command ends it at once.
int runUntilTheApplicationEnds()
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        qWarning("nothing ended the event loop within 5 s");
        QCoreApplication::exit(1);
    });
    giveUp.start(5000);
    return QCoreApplication::exec();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheCharacterMenuAndNoEditor();
    void opensEachGameThroughTheMenu_data();
    void opensEachGameThroughTheMenu();
    void fileDialogShowsTheGamesFilesAndCancelChangesNothing_data();
    void fileDialogShowsTheGamesFilesAndCancelChangesNothing();
    void countAndMenuFollowTheOpenWindows();
    void closingTheMainWindowAsksEachEditorInTurn_data();
    void closingTheMainWindowAsksEachEditorInTurn();
    void exitEndsAtOnceWithoutPromptOrWrite();
    void sessionEndAsksEachChangedEditorInTurn_data();
    void sessionEndAsksEachChangedEditorInTurn();
    void sessionEndWithoutLeaveToAskAsksNothing_data();
    void sessionEndWithoutLeaveToAskAsksNothing();
    void droppedFileOpensLikeTheMenu_data();
    void droppedFileOpensLikeTheMenu();
    void dropThatOpensNothingSaysWhy_data();
    void dropThatOpensNothingSaysWhy();
    void aboutBoxClosesWithEnterAndEscape_data();
    void aboutBoxClosesWithEnterAndEscape();
    void everyOpenStartsWithAFreshDialog_data();
    void everyOpenStartsWithAFreshDialog();
    void openDialogStartsInTheFolderOfTheLastOpenedFile_data();
    void openDialogStartsInTheFolderOfTheLastOpenedFile();
    void openDialogShowsEachDetailWhole();
    void newWindowTakesTheKeyboardAtOnce_data();
    void newWindowTakesTheKeyboardAtOnce();
    void keyboardComesBackAfterEachDialog_data();
    void keyboardComesBackAfterEachDialog();
    void fileNotNamedForTheGameAsksFirst_data();
    void fileNotNamedForTheGameAsksFirst();
    void menuKeysRunTheirCommandsWithWindowsOpen_data();
    void menuKeysRunTheirCommandsWithWindowsOpen();
    void windowListShowsLongPathsByTheirFileName();
    void closeButtonAfterACaptionClickClosesAtOnce_data();
    void closeButtonAfterACaptionClickClosesAtOnce();
    void windowsPastTheWorkspaceEdgeStayInReach_data();
    void windowsPastTheWorkspaceEdgeStayInReach();
    void messagesShowPathsAsTheyAre_data();
    void messagesShowPathsAsTheyAre();

private:
    QString writeSample(GameKind game, const QString &fileName);
    QMenu *characterMenu() const
    {
        return m_session.mainWindow()->findChild<QMenu *>(QStringLiteral("mnuCharacter"));
    }

    MainWindowSession m_session;
};

void TestMainWindow::init()
{
    m_session.start(MainWindowSession::Ready::Exposed);
}

void TestMainWindow::cleanup()
{
    m_session.stop();
}

QString TestMainWindow::writeSample(GameKind game, const QString &fileName)
{
    return m_session.write(fileName, testGame(game).sampleFile());
}

// The main window comes up maximised with its caption and the Character menu's items in order,
// Save and Close disabled, and no editor window.
void TestMainWindow::startsWithTheCharacterMenuAndNoEditor()
{
    QCOMPARE(m_session.mainWindow()->windowTitle(), QStringLiteral("Quenfar Character Editor"));
    QVERIFY(m_session.mainWindow()->isMaximized());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
    QVERIFY(editors(m_session.mainWindow()).isEmpty());

    auto *menu = m_session.mainWindow()->findChild<QMenu *>(QStringLiteral("mnuCharacter"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Character"));
    QList<QPair<QString, QString>> items;
    for (const TestGame &game : testGames())
        items.append({openItemOf(game.kind), game.menuCaption});
    items += QList<QPair<QString, QString>>{
        {"mnuLine1", ""},
        {"mnuSave", "&Save the Character"},
        {"mnuClose", "&Close the Character File"},
        {"mnuLine2", ""},
        {"mnuAbout", "&About"},
        {"mnuLine3", ""},
        {"mnuExit", "&Exit"},
    };
    const QList<QAction *> actions = menu->actions();
    QVERIFY2(actions.size() >= items.size(), qPrintable(QString::number(actions.size())));
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), items[i].first);
        QCOMPARE(actions[i]->isSeparator(), items[i].second.isEmpty());
        if (!actions[i]->isSeparator()) {
            QCOMPARE(actions[i]->text(), items[i].second);
            QVERIFY(actions[i]->shortcut().isEmpty());
            const bool enabledAtStart = items[i].first != "mnuSave" && items[i].first != "mnuClose";
            QCOMPARE(actions[i]->isEnabled(), enabledAtStart);
        }
    }
}

void TestMainWindow::opensEachGameThroughTheMenu_data()
{
    QTest::addColumn<GameKind>("game");
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

namespace {

// The texts a load puts into the text fields of the character's game: its name cut to 14
// characters, its numbers and uses in decimal.
QVariantMap textsOf(const TestGame &game, const Character &character)
{
    QVariantMap texts = {{"txtName", QString::fromLatin1(character.name.left(14))},
                         {"txtExperience", QString::number(character.experience)},
                         {"txtGold", QString::number(character.gold)},
                         {"txtHitPointsMax", QString::number(character.hitPointsMax)},
                         {"txtHitPointsCurrent", QString::number(character.hitPointsCurrent)},
                         {"txtSpellPointsMax", QString::number(character.spellPointsMax)},
                         {"txtSpellPointsCurrent", QString::number(character.spellPointsCurrent)}};
    for (int slot = 1; game.hasUses() && slot <= game.itemSlots(); ++slot)
        texts.insert(QStringLiteral("txtItem%1Extra").arg(slot),
                     QString::number(character.uses[slot - 1]));
    return texts;
}

// Every selector of the game lists its items by code, as the game names them, and shows the item
// the file holds in its slot, a code beyond the list as "None"; the selectors the game lacks list
// nothing.
void verifySelectors(frmMain *editor, const TestGame &game, const Character &character)
{
    const QStringList names = expecteditems::itemsOf(game.kind).names;
    QCOMPARE(names.size(), game.layout.highestCode + 1);
    for (int slot = 1; slot <= 12; ++slot) {
        const QComboBox *combo = selector(editor, slot);
        QVERIFY(combo);
        if (slot > game.itemSlots()) {
            QCOMPARE(combo->count(), 0);
            continue;
        }
        QStringList listed;
        for (int code = 0; code < combo->count(); ++code)
            listed << combo->itemText(code);
        QCOMPARE(listed, names);
        const int stored = character.items[slot - 1];
        const int code = stored > game.layout.highestCode ? 0 : stored;
        QCOMPARE(combo->currentIndex(), code);
        QCOMPARE(combo->currentText(), names.at(code));
    }
}

// The item rows' controls and the Uses heading show where the game has them, and only there.
void verifyShownControls(frmMain *editor, const QStringList &hidden)
{
    QStringList controls = {"lblItemExtra"};
    for (int slot = 1; slot <= 12; ++slot) {
        controls << QStringLiteral("lblItem%1").arg(slot) << QStringLiteral("cboItem%1").arg(slot)
                 << QStringLiteral("txtItem%1Extra").arg(slot);
    }
    for (const QString &name : std::as_const(controls)) {
        QWidget *widget = control<QWidget>(editor, name);
        QVERIFY2(widget, qPrintable(name));
        QVERIFY2(widget->isVisible() != hidden.contains(name), qPrintable(name));
    }
}

} // namespace

// Each game opens through its menu item and the real dialogs with the file's values in the fields
// (a roster at its last record), every selector listing the game's items by code (the "x" entries
// kept apart), the caption, the game's controls, outer size and centred title picture, also after
// a resize.
void TestMainWindow::opensEachGameThroughTheMenu()
{
    QFETCH(GameKind, game);
    const TestGame &tested = testGame(game);
    const int record = tested.lastRecord();
    const Character character = tested.characterAt(record);

    const QString path = writeSample(game, tested.fileName);
    frmMain *editor = openCharacter(m_session.mainWindow(), game, path, record);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QVERIFY(menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());
    QVERIFY(!editor->blnDirty);
    QCOMPARE(editor->strFile, path);

    auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), path + tested.captionSuffix(record));

    const QVariantMap texts = textsOf(tested, character);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QLineEdit *field = textBox(editor, it.key());
        QVERIFY2(field, qPrintable(it.key()));
        QCOMPARE(field->text(), it.value().toString());
    }

    verifySelectors(editor, tested, character);
    if (QTest::currentTestFailed())
        return;
    verifyShownControls(editor, fixture::hiddenControls(tested));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(frame->size(), tested.outerSize);
    const QLabel *title = control<QLabel>(editor, "imgTitle");
    QVERIFY(title);
    QCOMPARE(title->size(), QSize(297, 67));
    QCOMPARE(title->pos(), QPoint(tested.titleLeft, 8));

    frame->resize(600, 450);
    QTRY_COMPARE(title->pos(), QPoint((600 - 297) / 2, 8));
    frame->resize(tested.outerSize);
    QTRY_COMPARE(title->pos(), QPoint(tested.titleLeft, 8));
}

void TestMainWindow::fileDialogShowsTheGamesFilesAndCancelChangesNothing_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("listed");

    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title))
            << game.kind << QStringList{game.filter} << game.fileName;
}

// The open dialog is titled "Open a Character", starts in the working directory, lists only the
// game's files (the roster in capitals too), and cancelling it leaves the windows, the count, the
// menu and the pointer as they were, with no roster picker.
void TestMainWindow::fileDialogShowsTheGamesFilesAndCancelChangesNothing()
{
    QFETCH(GameKind, game);
    QFETCH(QStringList, filters);
    QFETCH(QString, listed);

    // A file of each game, and one of none.
    QVERIFY(writeWhole(m_session.pathOf("notes.txt"), QByteArray(120, '\0')));
    for (const TestGame &each : testGames())
        writeSample(each.kind, each.fileName);

    QString title;
    QStringList shownFilters;
    QString directory;
    QStringList shownFiles;
    ModalScript modals;
    modals.then("filedlg", [&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        if (!list)
            return false;
        QStringList names;
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
            names << model->index(row, 0, list->rootIndex()).data().toString();
        // The folder is read in the background; wait until it has been.
        if (names.isEmpty())
            return false;
        title = dialog->windowTitle();
        shownFilters = dialog->nameFilters();
        directory = dialog->directory().absolutePath();
        shownFiles = names;
        return pressEscape()(widget);
    });
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(title, QStringLiteral("Open a Character"));
    QCOMPARE(shownFilters, filters);
    QCOMPARE(directory, QDir(m_session.folder()).absolutePath());
    QCOMPARE(shownFiles, QStringList{listed});

    QVERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
    QVERIFY(!menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QVERIFY(!menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Opening the same file twice gives two windows and a count of 2, listed in the Character menu for
// switching; each saves its own values (the later save wins); Save and Close stay enabled until the
// last window closes and come back with the next open.
void TestMainWindow::countAndMenuFollowTheOpenWindows()
{
    const QString path = writeSample(GameKind::QF1, "hero.tpw");
    frmMain *first = openCharacter(m_session.mainWindow(), GameKind::QF1, path);
    QVERIFY(first);
    frmMain *second = openCharacter(m_session.mainWindow(), GameKind::QF1, path);
    QVERIFY(second);
    QVERIFY(first != second);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 2);

    typeInto(textBox(first, "txtName"), "Anna");
    typeInto(textBox(second, "txtName"), "Bert");

    auto *menu = m_session.mainWindow()->findChild<QMenu *>(QStringLiteral("mnuCharacter"));
    menu->popup(m_session.mainWindow()->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menu->isVisible());
    QAction *switchToFirst = menuItem(m_session.mainWindow(), "mnuWindow1");
    QVERIFY(switchToFirst);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuWindow2"));
    QVERIFY(switchToFirst->text().endsWith(path));
    menu->hide();
    switchToFirst->trigger();
    QTRY_COMPARE(activeEditor(m_session.mainWindow()), first);
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QCOMPARE(readWhole(path).left(5), QByteArray("Anna\0", 5));

    QCOMPARE(activeEditor(m_session.mainWindow()), first);
    mdiArea(m_session.mainWindow())
        ->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QCOMPARE(readWhole(path).left(5), QByteArray("Bert\0", 5));

    {
        ModalScript noPrompt;
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QTRY_COMPARE(editors(m_session.mainWindow()).size(), 1);
        QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
        QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
        QVERIFY(menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());

        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QTRY_VERIFY(editors(m_session.mainWindow()).isEmpty());
        QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
        QVERIFY(!menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
        QVERIFY(!menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());
        QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
    }

    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF1, path));
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QVERIFY(menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());
}

void TestMainWindow::closingTheMainWindowAsksEachEditorInTurn_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("left");

    QTest::newRow("No, then Cancel") << QList<int>{QMessageBox::No, QMessageBox::Cancel} << 1;
    QTest::newRow("Cancel at the first") << QList<int>{QMessageBox::Cancel} << 2;
    QTest::newRow("No to both") << QList<int>{QMessageBox::No, QMessageBox::No} << 0;
}

// Closing the main window closes the changed editor windows one at a time through their prompts
// and stops at the first Cancel, keeping the main window and the windows not yet closed open; once
// all have closed, the main window closes too, with no file written.
void TestMainWindow::closingTheMainWindowAsksEachEditorInTurn()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, left);

    const QString firstPath = writeSample(GameKind::QF1, "hero.tpw");
    const QString secondPath = writeSample(GameKind::QF2, "rogue.tw");
    const QByteArray firstBytes = readWhole(firstPath);
    const QByteArray secondBytes = readWhole(secondPath);
    frmMain *first = openCharacter(m_session.mainWindow(), GameKind::QF1, firstPath);
    QVERIFY(first);
    frmMain *second = openCharacter(m_session.mainWindow(), GameKind::QF2, secondPath);
    QVERIFY(second);
    typeInto(textBox(first, "txtGold"), "1");
    typeInto(textBox(second, "txtGold"), "2");

    QList<SeenBox> prompts(answers.size());
    ModalScript modals;
    for (qsizetype i = 0; i < answers.size(); ++i)
        modals.then("QMessageBox", answerBox(QMessageBox::StandardButton(answers[i]), &prompts[i]));
    const bool closed = m_session.mainWindow()->close();
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(closed, left == 0);
    QCOMPARE(m_session.mainWindow()->isVisible(), left > 0);
    QVERIFY(prompts[0].text.contains(QStringLiteral("Quenfar 1 character, Aldric.")));
    if (prompts.size() > 1)
        QVERIFY(prompts[1].text.contains(QStringLiteral("Quenfar 2 character, Brienne.")));
    QTRY_COMPARE(editors(m_session.mainWindow()).size(), left);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, left);
    if (left == 1)
        QCOMPARE(editors(m_session.mainWindow()).first(), second);
    QCOMPARE(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled(), left > 0);
    QCOMPARE(readWhole(firstPath), firstBytes);
    QCOMPARE(readWhole(secondPath), secondBytes);
}

void TestMainWindow::sessionEndAsksEachChangedEditorInTurn_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("mayEnd");

    QTest::newRow("Yes, then Cancel") << QList<int>{QMessageBox::Yes, QMessageBox::Cancel} << false;
    QTest::newRow("No, then Yes") << QList<int>{QMessageBox::No, QMessageBox::Yes} << true;
    QTest::newRow("Cancel at the first") << QList<int>{QMessageBox::Cancel} << false;
}

// When the desktop session ends, each changed editor window asks its close prompt in turn (an
// unchanged one asks nothing): Yes saves, No leaves the file, Cancel keeps the session from ending
// and asks no further. The windows stay open either way.
void TestMainWindow::sessionEndAsksEachChangedEditorInTurn()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, mayEnd);

    const QString paths[] = {writeSample(GameKind::QF1, "hero.tpw"),
                             writeSample(GameKind::QF2, "rogue.tw"),
                             writeSample(GameKind::QF3, "THIEVES.INF")};
    const QByteArray before[] = {readWhole(paths[0]), readWhole(paths[1]), readWhole(paths[2])};
    frmMain *windows[3] = {};
    for (int i = 0; i < 3; ++i) {
        windows[i] = openCharacter(m_session.mainWindow(), GameKind(i + 1), paths[i], 2);
        QVERIFY(windows[i]);
    }
    typeInto(textBox(windows[0], "txtGold"), "1");
    typeInto(textBox(windows[2], "txtGold"), "3");

    QList<SeenBox> prompts(answers.size());
    ModalScript modals;
    for (qsizetype i = 0; i < answers.size(); ++i)
        modals.then("QMessageBox", answerBox(QMessageBox::StandardButton(answers[i]), &prompts[i]));
    QCOMPARE(m_session.mainWindow()->promptToSaveEveryEditor(), mayEnd);
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QVERIFY(prompts[0].text.contains(QStringLiteral("Quenfar 1 character, Aldric.")));
    if (prompts.size() > 1)
        QVERIFY(prompts[1].text.contains(QStringLiteral("Quenfar 3 character, Beta.")));
    QCOMPARE(editors(m_session.mainWindow()).size(), 3);
    QCOMPARE(readWhole(paths[1]), before[1]);
    const int changed[] = {0, 2};
    for (qsizetype i = 0; i < 2; ++i) {
        const bool saved = i < answers.size() && answers[i] == QMessageBox::Yes;
        frmMain *window = windows[changed[i]];
        QCOMPARE(window->blnDirty, !saved);
        QCOMPARE(readWhole(paths[changed[i]]) == before[changed[i]], !saved);
    }
}

void TestMainWindow::sessionEndWithoutLeaveToAskAsksNothing_data()
{
    QTest::addColumn<bool>("stateOnly");
    QTest::newRow("data committed") << false;
    // As xsm's shutdown on SIGTERM asks.
    QTest::newRow("state saved, no data committed") << true;
}

// Where the session manager gives no leave to ask (as here, off screen), the session's end asks
// nothing and writes nothing: not when the session is saved, and not when the session manager
// then ends the program with a quit (its "die"), which ends it at once.
void TestMainWindow::sessionEndWithoutLeaveToAskAsksNothing()
{
    QFETCH(bool, stateOnly);
    const QString path = writeSample(GameKind::QF2, "rogue.tw");
    const QByteArray before = readWhole(path);
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF2, path);
    QVERIFY(editor);
    typeInto(textBox(editor, "txtGold"), "9");
    auto *manager = qApp->findChild<QSessionManager *>();
    if (!manager)
        QSKIP("This Qt has no session manager.");
    if (manager->allowsInteraction())
        QSKIP("This platform's session manager allows asking; the test above covers that.");

    ModalScript noPrompt;
    if (stateOnly)
        emit qApp->saveStateRequest(*manager);
    else
        emit qApp->commitDataRequest(*manager);
    QTest::qWait(100);
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
    QVERIFY(editor->blnDirty);
    QCOMPARE(readWhole(path), before);

    QTimer::singleShot(0, qApp, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    const int exitCode = runUntilTheApplicationEnds();
    QCOMPARE(exitCode, 0);
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
    QCOMPARE(readWhole(path), before);
}

// Exit ends the application's event loop at once, with changed windows open: no prompt appears and
// no file is written.
void TestMainWindow::exitEndsAtOnceWithoutPromptOrWrite()
{
    const QString firstPath = writeSample(GameKind::QF2, "rogue.tw");
    const QString secondPath = writeSample(GameKind::QF3, "THIEVES.INF");
    const QByteArray firstBytes = readWhole(firstPath);
    const QByteArray secondBytes = readWhole(secondPath);
    frmMain *first = openCharacter(m_session.mainWindow(), GameKind::QF2, firstPath);
    QVERIFY(first);
    frmMain *second = openCharacter(m_session.mainWindow(), GameKind::QF3, secondPath, 2);
    QVERIFY(second);
    typeInto(textBox(first, "txtName"), "Changed");
    typeInto(textBox(second, "txtName"), "Changed");
    QVERIFY(first->blnDirty && second->blnDirty);

    ModalScript noPrompt;
    bool exitTriggered = false;
    QTimer::singleShot(0, m_session.mainWindow(),
                       [&] { exitTriggered = trigger(m_session.mainWindow(), "mnuExit"); });
    const int exitCode = runUntilTheApplicationEnds();

    QVERIFY(exitTriggered);
    QCOMPARE(exitCode, 0);
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
    QCOMPARE(readWhole(firstPath), firstBytes);
    QCOMPARE(readWhole(secondPath), secondBytes);
}

void TestMainWindow::droppedFileOpensLikeTheMenu_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");

    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.fileName))
            << game.kind << game.fileName << game.captionSuffix(game.sampleRecord())
            << QString::fromLatin1(game.sample.name);
}

// A file named for a game (.tpw, .tw or THIEVES.INF) dropped on the main window opens in a new
// editor window of its game (the roster through the picker), without a message.
void TestMainWindow::droppedFileOpensLikeTheMenu()
{
    QFETCH(GameKind, game);
    QFETCH(QString, fileName);
    QFETCH(QString, caption);
    QFETCH(QString, name);

    const QString path = writeSample(game, fileName);
    const auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    const QPoint centre = m_session.mainWindow()->rect().center();

    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_session.mainWindow(), &enter);
    QVERIFY(enter.isAccepted());

    ModalScript modals;
    if (testGame(game).isRoster())
        modals.then("frmQF3Char", pickRecord(testGame(game).sampleRecord() - 1));
    QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_session.mainWindow(), &drop);
    QTRY_VERIFY2(modals.passed(), qPrintable(modals.report()));

    QTRY_COMPARE(editors(m_session.mainWindow()).size(), 1);
    frmMain *editor = editors(m_session.mainWindow()).first();
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
    QCOMPARE(editor->windowTitle(), path + caption);
    QCOMPARE(textBox(editor, "txtName")->text(), name);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestMainWindow::dropThatOpensNothingSaysWhy_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("what");

    QTest::newRow("brenna.bak") << QStringList{"brenna.bak"} << true
                                << QStringLiteral("Nothing was opened: \u201Cbrenna.bak\u201D is "
                                                  "not named like a file of any of the games.");
    QTest::newRow("two files of no game")
        << QStringList{"notes.txt", "hero.tpw.old"} << true
        << QStringLiteral("Nothing was opened: \u201Cnotes.txt\u201D, \u201Chero.tpw.old\u201D "
                          "are not named like files of any of the games.");
    QTest::newRow("a name holding %1, %2, &, quotes and markup")
        << QStringList{"50%2off %1 \"best\" & <b>it.bak"} << true
        << QStringLiteral("Nothing was opened: \u201C50%2off %1 \"best\" & <b>it.bak\u201D is "
                          "not named like a file of any of the games.");
    QTest::newRow("a character file beside one of no game")
        << QStringList{"brenna.bak", "hero.tpw"} << true << QString();
    QTest::newRow("a web address") << QStringList{"hero.tpw"} << false << QString();
}

// A drop of local files none of which is named like a game's file opens nothing and says so in a
// message box titled "Quenfar Editor": the file names as they are, the names each game's files
// have, and that the Character menu opens any file. A drop that opens a file says nothing of the
// others, and a drop of no local file is not taken.
void TestMainWindow::dropThatOpensNothingSaysWhy()
{
    QFETCH(QStringList, fileNames);
    QFETCH(bool, local);
    QFETCH(QString, what);

    QList<QUrl> urls;
    for (const QString &fileName : std::as_const(fileNames))
        urls.append(local ? QUrl::fromLocalFile(writeSample(GameKind::QF1, fileName))
                          : QUrl(QStringLiteral("https://example.org/") + fileName));
    const auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    const QPoint centre = m_session.mainWindow()->rect().center();

    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_session.mainWindow(), &enter);
    QCOMPARE(enter.isAccepted(), local);
    if (!local)
        return;

    SeenBox message;
    ModalScript modals;
    if (!what.isEmpty())
        modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));
    QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_session.mainWindow(), &drop);
    QTRY_VERIFY2(modals.passed(), qPrintable(modals.report()));

    if (what.isEmpty()) {
        QTRY_COMPARE(editors(m_session.mainWindow()).size(), 1);
        QTest::qWait(100);
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
        return;
    }
    QString names;
    for (const TestGame &game : testGames())
        names += game.title + QStringLiteral(": ") + game.namedLike + QLatin1Char('\n');
    const QString expected =
        what +
        QStringLiteral("\n\nA dropped file opens when its name is one the games give their "
                       "files, in capitals or small letters:\n") +
        names +
        QStringLiteral("\nThe Character menu opens a file of any name: choose the game's "
                       "command, then type the file's name into the dialog.");
    QCOMPARE(message.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(message.icon, QMessageBox::Information);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(message.text, expected);
    QCOMPARE(message.shown, expected);
    QVERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
}

void TestMainWindow::aboutBoxClosesWithEnterAndEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// The About box shows its 320 x 200 picture in a 319 x 238 client area, comes up centred each time
// (also after being moved), and closes with Enter and with Escape.
void TestMainWindow::aboutBoxClosesWithEnterAndEscape()
{
    QFETCH(int, key);

    for (int showing = 1; showing <= 2; ++showing) {
        QString title;
        QSize clientSize;
        QSize pictureSize;
        QSize pictureShown;
        QPoint offCentre(100, 100);
        ModalScript modals;
        modals.then("frmAbout", [&](QWidget *dialog) {
            const auto *picture = dialog->findChild<QLabel *>(QStringLiteral("Image1"));
            if (!picture)
                return false;
            title = dialog->windowTitle();
            clientSize = dialog->size();
            pictureSize = picture->size();
            pictureShown = picture->pixmap().size();
            offCentre = dialog->frameGeometry().center() - dialog->screen()->geometry().center();
            // The first showing is moved away; the second must come up centred again.
            if (showing == 1)
                dialog->move(0, 0);
            QPointer<QWidget> target(dialog);
            later(dialog, [target, key] {
                if (target)
                    QTest::keyClick(target, Qt::Key(key));
            });
            return true;
        });
        QVERIFY(trigger(m_session.mainWindow(), "mnuAbout"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
        QCOMPARE(title, QStringLiteral("About"));
        QCOMPARE(clientSize, QSize(319, 238));
        QCOMPARE(pictureSize, QSize(320, 200));
        QCOMPARE(pictureShown, QSize(320, 200));
        QVERIFY2(offCentre.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("showing %1 is %2,%3 off centre")
                                .arg(showing)
                                .arg(offCentre.x())
                                .arg(offCentre.y())));
    }
    QVERIFY(!m_session.mainWindow()->findChild<QDialog *>(QStringLiteral("frmAbout")));
}

namespace {

QString filterOfGame(GameKind game)
{
    return testGame(game).filter;
}

// What an open dialog showed when it came up.
struct SeenDialog {
    QPointer<QWidget> dialog;
    QString nameBox;
    bool openEnabled = true;
    QStringList filters;
    QString directory;
};

ModalScript::Action noteDialogThenEscape(SeenDialog *seen)
{
    return [seen](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        auto *name = widget->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = widget->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!dialog || !name || !buttons)
            return false;
        seen->dialog = dialog;
        seen->nameBox = name->text();
        seen->openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
        seen->filters = dialog->nameFilters();
        seen->directory = dialog->directory().absolutePath();
        return pressEscape()(widget);
    };
}

// File dialog: hands back a file whatever its name. This dialog enables Open only for files its
// filter lists, but a typed name is taken as it stands, and a system dialog may allow any file.
ModalScript::Action acceptAnyFile(const QString &path)
{
    return [path](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        auto *name = widget->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!dialog || !name)
            return false;
        name->setText(path);
        if (dialog->selectedFiles() != QStringList{path})
            return false;
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    };
}

// Types text as the window system delivers keys: to whatever window and widget have the keyboard.
void typeAtTheKeyboard(const QString &text)
{
    for (const QChar c : text) {
        QWindow *focused = QGuiApplication::focusWindow();
        QVERIFY2(focused, "no window has the keyboard");
        QTest::keyClick(focused, c.toLatin1());
    }
}

} // namespace

void TestMainWindow::everyOpenStartsWithAFreshDialog_data()
{
    QTest::addColumn<GameKind>("firstGame");
    QTest::addColumn<GameKind>("secondGame");

    QTest::newRow("Quenfar 2, then Quenfar 3") << GameKind::QF2 << GameKind::QF3;
    QTest::newRow("Quenfar 1, then Quenfar 1") << GameKind::QF1 << GameKind::QF1;
    QTest::newRow("Quenfar 3, then Quenfar 2") << GameKind::QF3 << GameKind::QF2;
}

// After a file was opened through the dialog, the next open command shows a dialog of its own:
// its name box empty with Open disabled (one Enter opens nothing), the second game's filter, the
// working directory; and once the command is over, nothing of either dialog is left.
void TestMainWindow::everyOpenStartsWithAFreshDialog()
{
    QFETCH(GameKind, firstGame);
    QFETCH(GameKind, secondGame);

    const QString path = writeSample(firstGame, testGame(firstGame).fileName);
    QVERIFY(openCharacter(m_session.mainWindow(), firstGame, path, 1));
    QVERIFY(m_session.mainWindow()->findChildren<QFileDialog *>().isEmpty());

    SeenDialog seen;
    ModalScript modals;
    modals.then("filedlg", noteDialogThenEscape(&seen));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(secondGame)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(seen.nameBox, QString());
    QVERIFY(!seen.openEnabled);
    QCOMPARE(seen.filters, QStringList{filterOfGame(secondGame)});
    QCOMPARE(seen.directory, QDir(m_session.folder()).absolutePath());
    QTRY_VERIFY(!seen.dialog);
    QVERIFY(m_session.mainWindow()->findChildren<QFileDialog *>().isEmpty());
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
}

namespace {

// How the first file comes to the editor, and what follows before the next open dialog.
enum class FirstOpen { ByDialog, ByDialogPickerCancelled, ByDrop, ByDropPickerCancelled };
enum class Meanwhile { Nothing, TwoCancelledDialogs, FolderRemoved };

} // namespace

Q_DECLARE_METATYPE(FirstOpen)
Q_DECLARE_METATYPE(Meanwhile)

void TestMainWindow::openDialogStartsInTheFolderOfTheLastOpenedFile_data()
{
    QTest::addColumn<GameKind>("firstGame");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<FirstOpen>("firstOpen");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<GameKind>("nextGame");
    // Whether the next dialog starts in the first file's folder, or else in the working folder.
    QTest::addColumn<bool>("startsThere");

    QTest::newRow("Quenfar 1 opened, then Quenfar 1")
        << GameKind::QF1 << "Games/Quenfar 1" << FirstOpen::ByDialog << Meanwhile::Nothing
        << GameKind::QF1 << true;
    QTest::newRow("Quenfar 3 opened, then Quenfar 1")
        << GameKind::QF3 << "Games/Quenfar 3" << FirstOpen::ByDialog << Meanwhile::Nothing
        << GameKind::QF1 << true;
    QTest::newRow("Quenfar 2 opened, two dialogs cancelled, then Quenfar 3")
        << GameKind::QF2 << "Games/Quenfar 2" << FirstOpen::ByDialog
        << Meanwhile::TwoCancelledDialogs << GameKind::QF3 << true;
    QTest::newRow("Quenfar 1 dropped, then Quenfar 2")
        << GameKind::QF1 << "Downloads" << FirstOpen::ByDrop << Meanwhile::Nothing << GameKind::QF2
        << true;
    QTest::newRow("Quenfar 3 dropped, then Quenfar 3")
        << GameKind::QF3 << "Downloads/%1 & more" << FirstOpen::ByDrop << Meanwhile::Nothing
        << GameKind::QF3 << true;
    QTest::newRow("Quenfar 3 chosen, its picker cancelled")
        << GameKind::QF3 << "Games/Quenfar 3" << FirstOpen::ByDialogPickerCancelled
        << Meanwhile::Nothing << GameKind::QF2 << false;
    QTest::newRow("Quenfar 3 dropped, its picker cancelled")
        << GameKind::QF3 << "Downloads" << FirstOpen::ByDropPickerCancelled << Meanwhile::Nothing
        << GameKind::QF1 << false;
    QTest::newRow("Quenfar 2 opened, its folder removed since")
        << GameKind::QF2 << "Old saves" << FirstOpen::ByDialog << Meanwhile::FolderRemoved
        << GameKind::QF2 << false;
}

// Each open dialog of a run starts in the folder of the file last opened in a window, through the
// dialog or by a drop, whatever the game; with its name box empty and the next game's filter. A
// cancelled dialog or picker changes nothing, and a folder no longer there gives way to the
// working folder.
void TestMainWindow::openDialogStartsInTheFolderOfTheLastOpenedFile()
{
    QFETCH(GameKind, firstGame);
    QFETCH(QString, folder);
    QFETCH(FirstOpen, firstOpen);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(GameKind, nextGame);
    QFETCH(bool, startsThere);

    QWidget *main = m_session.mainWindow();
    QVERIFY(QDir(m_session.folder()).mkpath(folder));
    const QString fileName = testGame(firstGame).fileName;
    const QString path = writeSample(firstGame, folder + QLatin1Char('/') + fileName);
    const bool pickerCancelled = firstOpen == FirstOpen::ByDialogPickerCancelled ||
                                 firstOpen == FirstOpen::ByDropPickerCancelled;

    ModalScript first;
    if (firstOpen == FirstOpen::ByDialog || firstOpen == FirstOpen::ByDialogPickerCancelled) {
        first.then("filedlg", chooseFile(path));
        if (testGame(firstGame).isRoster())
            first.then("frmQF3Char", pickerCancelled ? pressEscape() : pickRecord(0));
        QVERIFY(trigger(main, openItemOf(firstGame)));
    } else {
        if (testGame(firstGame).isRoster())
            first.then("frmQF3Char", pickerCancelled ? pressEscape() : pickRecord(0));
        const auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(path)});
        const QPoint centre = main->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &drop);
    }
    QTRY_VERIFY2(first.passed(), qPrintable(first.report()));
    QTRY_COMPARE(editors(main).size(), pickerCancelled ? 0 : 1);

    const QString expected =
        QDir(startsThere ? QFileInfo(path).absolutePath() : m_session.folder()).absolutePath();
    auto checkNextDialog = [&] {
        SeenDialog seen;
        ModalScript next;
        next.then("filedlg", noteDialogThenEscape(&seen));
        QVERIFY(trigger(main, openItemOf(nextGame)));
        QVERIFY2(next.passed(), qPrintable(next.report()));
        QCOMPARE(seen.directory, expected);
        QCOMPARE(seen.nameBox, QString());
        QCOMPARE(seen.filters, QStringList{filterOfGame(nextGame)});
    };
    if (meanwhile == Meanwhile::TwoCancelledDialogs) {
        for (int cancelled = 0; cancelled < 2; ++cancelled) {
            checkNextDialog();
            if (QTest::currentTestFailed())
                return;
        }
    }
    if (meanwhile == Meanwhile::FolderRemoved)
        QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
    checkNextDialog();
}

// The open dialog's detail view shows the size, type and date of each file, and its headings,
// whole: each of those columns is at least as wide as what it shows.
void TestMainWindow::openDialogShowsEachDetailWhole()
{
    writeSample(GameKind::QF1, "hero.tpw");
    QList<int> widths;
    QList<int> needed;
    ModalScript modals;
    modals.then("filedlg", [&](QWidget *widget) {
        auto *details = widget->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!details || details->model()->rowCount(details->rootIndex()) == 0)
            return false;
        const QHeaderView *header = details->header();
        for (int column = 1; column < header->count(); ++column) {
            widths << header->sectionSize(column);
            needed << std::max(
                static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(column),
                header->sectionSizeHint(column));
        }
        return pressEscape()(widget);
    });
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(GameKind::QF1)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(widths.size(), 3);
    for (qsizetype column = 0; column < widths.size(); ++column)
        QVERIFY2(widths[column] >= needed[column],
                 qPrintable(QStringLiteral("column %1 is %2 wide for %3")
                                .arg(column + 1)
                                .arg(widths[column])
                                .arg(needed[column])));
}

void TestMainWindow::newWindowTakesTheKeyboardAtOnce_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");

    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title))
            << game.kind << game.fileName << QString::fromLatin1(game.sample.name);
}

// A window opened through the dialog (and the picker) has the keyboard with no click: the main
// window is active, the name field has the focus, the first keys typed land there, and Alt+C opens
// the Character menu.
void TestMainWindow::newWindowTakesTheKeyboardAtOnce()
{
    QFETCH(GameKind, game);
    QFETCH(QString, fileName);
    QFETCH(QString, name);

    const QString path = writeSample(game, fileName);
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    if (testGame(game).isRoster())
        modals.then("frmQF3Char", pickRecord(testGame(game).sampleRecord() - 1));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);

    QTRY_COMPARE(QApplication::activeWindow(), m_session.mainWindow());
    QTRY_COMPARE(QApplication::focusWidget(), textBox(editor, "txtName"));
    typeAtTheKeyboard(QStringLiteral("Zed"));
    QCOMPARE(textBox(editor, "txtName")->text(), name + QStringLiteral("Zed"));

    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(characterMenu()->isVisible());
    QTest::keyClick(characterMenu(), Qt::Key_Escape);
}

void TestMainWindow::keyboardComesBackAfterEachDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("edited");

    QTest::newRow("About box") << "mnuAbout"
                               << "frmAbout" << false;
    QTest::newRow("open dialog cancelled") << "mnuOpen2"
                                           << "filedlg" << false;
    QTest::newRow("roster picker cancelled") << "mnuOpen3"
                                             << "frmQF3Char" << false;
    QTest::newRow("wrong-game question answered No") << "mnuOpen1"
                                                     << "QMessageBox" << false;
    QTest::newRow("close prompt cancelled") << "mnuClose"
                                            << "QMessageBox" << true;
}

// Once any dialog over the main window has closed, the main window has the keyboard again, with
// the focus in the field the player was in.
void TestMainWindow::keyboardComesBackAfterEachDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    QFETCH(bool, edited);

    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF1,
                                    writeSample(GameKind::QF1, "hero.tpw"));
    QVERIFY(editor);
    QLineEdit *gold = textBox(editor, "txtGold");
    gold->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), gold);
    if (edited)
        QTest::keyClick(gold, Qt::Key_1);

    ModalScript modals;
    if (dialog == "frmQF3Char") {
        modals.then("filedlg", chooseFile(writeSample(GameKind::QF3, "THIEVES.INF")));
    } else if (dialog == "QMessageBox" && command == "mnuOpen1") {
        modals.then("filedlg", acceptAnyFile(writeSample(GameKind::QF1, "notes.txt")));
    }
    modals.then(dialog, dialog == "QMessageBox"
                            ? answerBox(edited ? QMessageBox::Cancel : QMessageBox::No)
                            : pressEscape());
    QVERIFY(trigger(m_session.mainWindow(), command));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QTRY_COMPARE(QApplication::activeWindow(), m_session.mainWindow());
    QTRY_COMPARE(QApplication::focusWidget(), gold);
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
}

void TestMainWindow::fileNotNamedForTheGameAsksFirst_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<GameKind>("bytesOf");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");

    const int none = QMessageBox::NoButton;
    QTest::newRow("Quenfar 1, a .txt, No")
        << GameKind::QF1 << GameKind::QF1 << "hero.txt" << int(QMessageBox::No) << false;
    QTest::newRow("Quenfar 3, a .tw, No")
        << GameKind::QF3 << GameKind::QF2 << "rogue.tw" << int(QMessageBox::No) << false;
    QTest::newRow("Quenfar 1, a .tw, Yes")
        << GameKind::QF1 << GameKind::QF2 << "rogue.tw" << int(QMessageBox::Yes) << true;
    QTest::newRow("Quenfar 3, a roster under another name, Yes")
        << GameKind::QF3 << GameKind::QF3 << "roster.dat" << int(QMessageBox::Yes) << true;
    QTest::newRow("Quenfar 1, HERO.TPW")
        << GameKind::QF1 << GameKind::QF1 << "HERO.TPW" << none << true;
    QTest::newRow("Quenfar 2, Rogue.Tw")
        << GameKind::QF2 << GameKind::QF2 << "Rogue.Tw" << none << true;
    QTest::newRow("Quenfar 3, thieves.inf")
        << GameKind::QF3 << GameKind::QF3 << "thieves.inf" << none << true;
}

// A file chosen in the dialog whose name does not fit the game's filter (letter case aside) opens
// only after a question, No being the default: No opens nothing, Yes opens it as the game's.
void TestMainWindow::fileNotNamedForTheGameAsksFirst()
{
    QFETCH(GameKind, game);
    QFETCH(GameKind, bytesOf);
    QFETCH(QString, fileName);
    QFETCH(int, answer);
    QFETCH(bool, opens);

    const QString path = writeSample(bytesOf, fileName);
    const QByteArray bytes = readWhole(path);
    SeenBox question;
    bool noIsTheDefault = false;
    ModalScript modals;
    modals.then("filedlg", acceptAnyFile(path));
    if (answer != QMessageBox::NoButton) {
        modals.then("QMessageBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            noIsTheDefault = box && box->defaultButton() == box->button(QMessageBox::No);
            return answerBox(QMessageBox::StandardButton(answer), &question)(widget);
        });
    }
    if (opens && testGame(game).isRoster())
        modals.then("frmQF3Char", pickRecord(0));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    if (answer != QMessageBox::NoButton) {
        QCOMPARE(question.title, QStringLiteral("Quenfar Editor"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(noIsTheDefault);
        QVERIFY2(question.text.contains(QDir::toNativeSeparators(path)), qPrintable(question.text));
        QVERIFY2(
            question.text.contains(QStringLiteral("does not look like a Quenfar %1 character file")
                                       .arg(quenfar::gameNumber(game))),
            qPrintable(question.text));
        QVERIFY2(question.text.contains(QStringLiteral("open it as one anyway?")),
                 qPrintable(question.text));
    }
    QCOMPARE(editors(m_session.mainWindow()).size(), opens ? 1 : 0);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, opens ? 1 : 0);
    if (opens)
        QVERIFY(activeEditor(m_session.mainWindow())->windowTitle().startsWith(path));
    QCOMPARE(readWhole(path), bytes);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestMainWindow::menuKeysRunTheirCommandsWithWindowsOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("1") << int(Qt::Key_1) << "mnuOpen1"
                       << "filedlg";
    QTest::newRow("2") << int(Qt::Key_2) << "mnuOpen2"
                       << "filedlg";
    QTest::newRow("3") << int(Qt::Key_3) << "mnuOpen3"
                       << "filedlg";
    QTest::newRow("S") << int(Qt::Key_S) << "mnuSave"
                       << "";
    QTest::newRow("C") << int(Qt::Key_C) << "mnuClose"
                       << "";
    QTest::newRow("A") << int(Qt::Key_A) << "mnuAbout"
                       << "frmAbout";
    QTest::newRow("E") << int(Qt::Key_E) << "mnuExit"
                       << "";
}

// With a window of each game open, Alt+C and then a command's access key runs that command: no
// window entry of the menu shares a key with the commands.
void TestMainWindow::menuKeysRunTheirCommandsWithWindowsOpen()
{
    QFETCH(int, key);
    QFETCH(QString, item);
    QFETCH(QString, dialog);

    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF1,
                          writeSample(GameKind::QF1, "hero.tpw")));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF2,
                          writeSample(GameKind::QF2, "rogue.tw")));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF3,
                          writeSample(GameKind::QF3, "THIEVES.INF"), 2));

    QSignalSpy ran(menuItem(m_session.mainWindow(), item), &QAction::triggered);
    ModalScript modals;
    if (!dialog.isEmpty())
        modals.then(dialog, pressEscape());
    const auto pressKeys = [this, key] {
        QTest::keyClick(m_session.mainWindow(), Qt::Key_C, Qt::AltModifier);
        if (!QTest::qWaitFor([this] { return characterMenu()->isVisible(); }))
            return;
        for (const QAction *action : characterMenu()->actions()) {
            if (action->objectName().startsWith(QStringLiteral("mnuWindow")))
                QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(),
                         qPrintable(action->text()));
        }
        QTest::keyClick(characterMenu(), Qt::Key(key));
    };
    if (item == "mnuExit") {
        // Exit ends the event loop; run it to see it end.
        QTimer::singleShot(0, m_session.mainWindow(), pressKeys);
        QCOMPARE(runUntilTheApplicationEnds(), 0);
    } else {
        pressKeys();
    }
    QTRY_COMPARE(ran.count(), 1);
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QVERIFY(!characterMenu()->isVisible());
    QCOMPARE(editors(m_session.mainWindow()).size(), item == "mnuClose" ? 2 : 3);
}

// A window whose path is long is listed by the end of its path, the file's name, with the middle
// left out; the whole path is the entry's tip, and an ampersand in it stays an ampersand.
void TestMainWindow::windowListShowsLongPathsByTheirFileName()
{
    QString folder = m_session.folder();
    for (int depth = 0; depth < 6; ++depth)
        folder += QStringLiteral("/a rather long folder name & more %1").arg(depth);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/hero.tpw");
    QVERIFY(writeWhole(path, quenfar1File(quenfar1Sample())));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF1, path));

    characterMenu()->popup(m_session.mainWindow()->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(characterMenu()->isVisible());
    QAction *entry = menuItem(m_session.mainWindow(), "mnuWindow1");
    QVERIFY(entry);
    characterMenu()->hide();

    QVERIFY(characterMenu()->toolTipsVisible());
    QCOMPARE(entry->toolTip(), path);
    const QString shown = entry->text();
    QVERIFY2(shown.size() < path.size(), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("1 ")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("&& more 5/hero.tpw")), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(QKeySequence::mnemonic(shown).isEmpty(), qPrintable(shown));
}

void TestMainWindow::closeButtonAfterACaptionClickClosesAtOnce_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("fileName");
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind << game.fileName;
}

// A click on a window's caption, to bring it forward, then one move of the pointer onto the close
// button and a click there: the window closes at that first click.
void TestMainWindow::closeButtonAfterACaptionClickClosesAtOnce()
{
    QFETCH(GameKind, game);
    QFETCH(QString, fileName);

    frmMain *editor = openCharacter(m_session.mainWindow(), game, writeSample(game, fileName), 1);
    QVERIFY(editor);
    QWidget *frame = editor->parentWidget();
    // The title bar is the strip above the window's contents; the close button ends it, as wide
    // as the bar is high.
    const int border = editor->x();
    const int barHeight = editor->y();
    const QPoint caption(frame->width() / 2, barHeight / 2);
    const QPoint closeButton(frame->width() - border - barHeight / 2, barHeight / 2);

    QTest::mouseClick(frame, Qt::LeftButton, {}, caption);
    QTest::mouseMove(frame, closeButton);
    QTest::mouseClick(frame, Qt::LeftButton, {}, closeButton);
    QTRY_VERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
}

void TestMainWindow::windowsPastTheWorkspaceEdgeStayInReach_data()
{
    QTest::addColumn<int>("chosen");

    QTest::newRow("the first window") << 1;
    QTest::newRow("the second window") << 2;
    QTest::newRow("the third window") << 3;
}

// Three windows opened in a large main window lie past the workspace's edges once the main window
// is made small: the workspace shows scroll bars, and choosing a window from the window list
// scrolls it into view, whole where it fits, else from its top-left corner.
void TestMainWindow::windowsPastTheWorkspaceEdgeStayInReach()
{
    QFETCH(int, chosen);

    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF1,
                          writeSample(GameKind::QF1, "hero.tpw")));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF2,
                          writeSample(GameKind::QF2, "rogue.tw")));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF3,
                          writeSample(GameKind::QF3, "THIEVES.INF"), 1));
    m_session.mainWindow()->showNormal();
    m_session.mainWindow()->resize(500, 350);
    QMdiArea *area = mdiArea(m_session.mainWindow());
    QTRY_COMPARE(m_session.mainWindow()->size(), QSize(500, 350));

    QRect all;
    for (QMdiSubWindow *window : area->subWindowList())
        all |= window->geometry();
    const QRect visible = area->viewport()->rect();
    QVERIFY2(!visible.contains(all), "the windows lie past the workspace's edges");
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), all.width() > visible.width());
    QTRY_COMPARE(area->verticalScrollBar()->isVisible(), all.height() > visible.height());

    // The workspace is scrolled to its far end from the window first, so that the window lies
    // past an edge when it is chosen.
    QMdiSubWindow *window = area->subWindowList()[chosen - 1];
    const QPoint middle = window->geometry().center();
    QScrollBar *across = area->horizontalScrollBar();
    QScrollBar *down = area->verticalScrollBar();
    across->setValue(middle.x() < all.center().x() ? across->maximum() : across->minimum());
    down->setValue(middle.y() < all.center().y() ? down->maximum() : down->minimum());
    QVERIFY(!area->viewport()->rect().contains(window->geometry()));
    characterMenu()->popup(m_session.mainWindow()->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(characterMenu()->isVisible());
    QAction *entry = menuItem(m_session.mainWindow(), QStringLiteral("mnuWindow%1").arg(chosen));
    QVERIFY(entry);
    entry->trigger();
    characterMenu()->hide();

    QCOMPARE(area->activeSubWindow(), window);
    const QRect place = window->geometry();
    const QRect inView = area->viewport()->rect();
    const QRect shown = place & inView;
    QCOMPARE(shown.topLeft(), place.topLeft());
    QCOMPARE(shown.width(), std::min(place.width(), inView.width()));
    QCOMPARE(shown.height(), std::min(place.height(), inView.height()));
}

void TestMainWindow::messagesShowPathsAsTheyAre_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QByteArray hero = quenfar1File(quenfar1Sample());
    const QByteArray rogue = quenfar2File(quenfar2Sample());
    // One record more than the listing takes (100,000): the roster cannot be listed. The quotes are
    // not the plain double quote, which the dialog's name box reads as marking one name of a list.
    const QByteArray tooLong(qsizetype(120) * 100001, '\0');
    QTest::newRow("wrong game, %1 in the name")
        << GameKind::QF1 << QString() << "hero%1.txt" << hero << "wrong game";
    QTest::newRow("wrong game, %2 in the name")
        << GameKind::QF2 << QString() << "50%2off.tpw" << rogue << "wrong game";
    QTest::newRow("wrong game, & and quotes in the name")
        << GameKind::QF1 << QString() << "Tom & \u201CJerry's\u201D hero.txt" << hero
        << "wrong game";
    QTest::newRow("wrong game, %2 and %1 in the folder") << GameKind::QF3 << "saves %2 and %1"
                                                         << "roster.dat" << hero << "wrong game";
    QTest::newRow("roster not listed, %1, %2, & and quotes in the folder")
        << GameKind::QF3 << "50%2off & \u201C%1\u201D 'saves'"
        << "THIEVES.INF" << tooLong << "roster not listed";
    QTest::newRow("wrong game, markup in the name")
        << GameKind::QF1 << QString() << "<b>hero.txt" << hero << "wrong game";
    QTest::newRow("roster not listed, an entity in the folder")
        << GameKind::QF3 << "Tom&lt;Jo"
        << "THIEVES.INF" << tooLong << "roster not listed";
}

// The messages that name a file show its path as it stands, whatever it holds.
void TestMainWindow::messagesShowPathsAsTheyAre()
{
    QFETCH(GameKind, game);
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString name = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    QVERIFY(folder.isEmpty() || QDir(m_session.folder()).mkdir(folder));
    const QString path = m_session.write(name, bytes);
    const QString shown = QDir::toNativeSeparators(path);
    SeenBox seen;
    ModalScript modals;
    modals.then("filedlg", acceptAnyFile(path));
    if (message == "wrong game")
        modals.then("QMessageBox", answerBox(QMessageBox::No, &seen));
    else
        modals.then("QMessageBox", answerBox(QMessageBox::Ok, &seen));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    // What the player reads is the text itself: nothing in the path is taken for markup.
    QCOMPARE(seen.shown, seen.text);
    if (message == "wrong game") {
        QCOMPARE(seen.text, QStringLiteral("The file \u201C") + shown +
                                QStringLiteral("\u201D does not look like a Quenfar ") +
                                QString::number(quenfar::gameNumber(game)) +
                                QStringLiteral(" character file.  Do you want to open it as one "
                                               "anyway?"));
    } else {
        const QString opening = QStringLiteral("The roster \u201C") + shown +
                                QStringLiteral("\u201D could not be listed.\n\n");
        QVERIFY2(seen.text.startsWith(opening), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QLocale().toString(100001)), qPrintable(seen.text));
    }
    QVERIFY(editors(m_session.mainWindow()).isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
