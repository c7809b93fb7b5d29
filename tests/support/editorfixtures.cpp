// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/storednothing.h"
#include "tests/support/failfast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Every window suite fails fast, from the moment its application object is made, and keeps no Qt
// settings, as the program does: the open dialog stored its state in the home folder, one file
// whose lock the suites running side by side waited for, at times for more than ten seconds.
void prepareEveryWindowSuite()
{
    storeNoQtSettings();
    editorfixture::failFast();
}

} // namespace

// Registers the function with Qt, which calls it while the application object is constructed; no
// suite has to call it.
Q_COREAPP_STARTUP_FUNCTION(prepareEveryWindowSuite)

namespace editorfixture {

// A failed QVERIFY returns from this function only, so the calling test function goes on unless it
// checks for the failure itself, and the main window may then still be null.
void MainWindowSession::start(Ready ready)
{
    // Closing the main window in a test must not end the test run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Must be read before the change of directory below, since stop() goes back to it. A second
    // start() without a stop() would record the temporary folder instead.
    m_startDirectory = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_main = std::make_unique<frmMDIMain>();
    m_main->showMaximized();
    if (ready == Ready::Active)
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    else
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void MainWindowSession::stop()
{
    // The order matters: the window goes while its folder still exists, then the process leaves
    // the folder, and only then is it deleted, as some systems refuse to remove a current
    // directory. Each step also works after a start() that failed halfway.
    m_main.reset();
    QDir::setCurrent(m_startDirectory);
    m_dir.reset();
}

QString MainWindowSession::write(const QString &fileName, const QByteArray &bytes) const
{
    QString path = pathOf(fileName);
    if (!writeWhole(path, bytes))
        qWarning("could not write %s", qPrintable(path));
    // The path is returned even when writing failed, so a test sees the failure only in the
    // warning or when it uses the file.
    return path;
}

QString MainWindowSession::writeSample(GameKind game) const
{
    const TestGame &tested = testGame(game);
    return write(tested.fileName, tested.sampleFile());
}

QMdiArea *mdiArea(QWidget *mainWindow)
{
    // Searches all descendants by object name. editors() and activeEditor() use the result
    // unchecked, so they need a window that has this area.
    return mainWindow->findChild<QMdiArea *>(QStringLiteral("mdiArea"));
}

QList<frmMain *> editors(QWidget *mainWindow)
{
    QList<frmMain *> found;
    for (QMdiSubWindow *window : mdiArea(mainWindow)->subWindowList()) {
        // The cast gives null for a subwindow that is empty or holds another kind of widget, and
        // such windows are left out.
        if (auto *editor = qobject_cast<frmMain *>(window->widget()))
            found.append(editor);
    }
    return found;
}

frmMain *activeEditor(QWidget *mainWindow)
{
    QMdiSubWindow *active = mdiArea(mainWindow)->activeSubWindow();
    return active ? qobject_cast<frmMain *>(active->widget()) : nullptr;
}

QAction *menuItem(QWidget *mainWindow, const QString &name)
{
    return mainWindow->findChild<QAction *>(name);
}

bool trigger(QWidget *mainWindow, const QString &name)
{
    QAction *action = menuItem(mainWindow, name);
    // QAction::trigger() does nothing on a disabled action, so without this check a test would
    // take a command that never ran for a success.
    if (!action || !action->isEnabled()) {
        qWarning("menu item %s is missing or disabled", qPrintable(name));
        return false;
    }
    // Runs the command's directly connected handlers before it returns, modal dialogs included, so
    // the answers to those dialogs must be set up beforehand.
    action->trigger();
    if (QApplication::overrideCursor()) {
        qWarning("%s left the busy pointer on", qPrintable(name));
        return false;
    }
    return true;
}

bool reactivate(QWidget *mainWindow)
{
    mainWindow->activateWindow();
    // activateWindow() only asks for activation, which arrives later through events, hence the
    // wait.
    if (!QTest::qWaitForWindowActive(mainWindow)) {
        qWarning("the main window did not become active again");
        return false;
    }
    return true;
}

QString openItemOf(GameKind game)
{
    return QStringLiteral("mnuOpen%1").arg(quenfar::gameNumber(game));
}

frmMain *openCharacter(QWidget *mainWindow, GameKind game, const QString &path, int record)
{
    // Counted before the command so that an editor opened earlier cannot pass for the new one.
    const qsizetype before = editors(mainWindow).size();
    ModalScript modals;
    modals.then(QStringLiteral("filedlg"), chooseFile(path));
    // The record counts from 1 and pickRecord() gets one less: record 4 becomes pickRecord(3).
    // Games without a roster ignore the record.
    if (testGame(game).isRoster())
        modals.then(QStringLiteral("frmQF3Char"), pickRecord(record - 1));
    if (!trigger(mainWindow, openItemOf(game)) || !modals.passed()) {
        qWarning("opening %s failed: %s", qPrintable(path), qPrintable(modals.report()));
        return nullptr;
    }
    if (editors(mainWindow).size() != before + 1) {
        qWarning("no new editor window for %s", qPrintable(path));
        return nullptr;
    }
    // QMdiArea reports no active subwindow while a window outside it is the active one, so
    // activation must come before activeEditor().
    if (!reactivate(mainWindow))
        return nullptr;
    return activeEditor(mainWindow);
}

frmMain *openSample(QWidget *mainWindow, GameKind game, const QString &path)
{
    frmMain *editor = openCharacter(mainWindow, game, path, testGame(game).sampleRecord());
    if (editor && !QTest::qWaitForWindowExposed(editor)) {
        qWarning("the window on %s was never shown", qPrintable(path));
        return nullptr;
    }
    return editor;
}

QLineEdit *textBox(QWidget *editor, const QString &name)
{
    return control<QLineEdit>(editor, name);
}

QComboBox *selector(QWidget *editor, int slot)
{
    return control<QComboBox>(editor, QStringLiteral("cboItem%1").arg(slot));
}

void typeInto(QWidget *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection, but an empty text types nothing, so the selected text has to
    // be deleted explicitly.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        // Qt Test knows the keys of ASCII characters only; others come as a key's text alone, as
        // an input method gives them.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    // With neither a pop-up nor a focused widget no key is sent, and nothing reports it.
    if (target)
        QTest::keyClick(target, key);
}

bool pickItem(QComboBox *combo, int code)
{
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
        return false;
    // The code is used as the row in the list, so entries must stand in code order from 0: code 5
    // picks the sixth entry.
    list->setCurrentIndex(list->model()->index(code, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Return makes the choice and closes the list. The result is therefore also false when the
    // list opened but stayed visible for five seconds.
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 5000);
}

} // namespace editorfixture
