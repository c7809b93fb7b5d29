// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the window tests: the sample characters, built byte by byte from the test side's own
// layouts (tests/support/testlayout.h), the main window a test works in, and small steps a player
// takes in the windows. The dialogs a command opens are answered by ModalScript.

#include "app/frmmdimain.h"
#include "editor/frmmain.h"
#include "tests/support/modalscript.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"

// What the window suites drive the windows with, so that each suite need not name it again.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace editorfixture {

using fixture::Character;
using fixture::GameKind;
using fixture::quenfar1File;
using fixture::quenfar1Sample;
using fixture::quenfar2File;
using fixture::quenfar2Sample;
using fixture::quenfar3Record;
using fixture::quenfar3Sample;
using fixture::readWhole;
using fixture::roster;
using fixture::testGame;
using fixture::TestGame;
using fixture::testGames;
using fixture::Untouched;
using fixture::writeWhole;

// The main window one test function works in, over a fresh temporary folder that is also the
// working directory: the open dialog starts there, as run.sh starts the editor beside the sample
// characters. start() belongs in init(), stop() in cleanup().
class MainWindowSession {
public:
    // What start() waits for before the test goes on.
    enum class Ready { Exposed, Active };

    void start(Ready ready);
    void stop();

    frmMDIMain *mainWindow() const { return m_main.get(); }
    QString folder() const { return m_dir->path(); }
    QString pathOf(const QString &fileName) const { return m_dir->filePath(fileName); }

    // Writes a file into the folder and gives its path, with a warning when it could not be
    // written.
    QString write(const QString &fileName, const QByteArray &bytes) const;
    // Writes the game's sample file under the game's file name.
    QString writeSample(GameKind game) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMDIMain> m_main;
    QString m_startDirectory;
};

QMdiArea *mdiArea(QWidget *mainWindow);

// The editor windows in the order they were opened.
QList<frmMain *> editors(QWidget *mainWindow);

frmMain *activeEditor(QWidget *mainWindow);

QAction *menuItem(QWidget *mainWindow, const QString &name);

// Chooses a menu item as the player does; false when it is missing or disabled, or when the
// command left the busy pointer behind.
[[nodiscard]] bool trigger(QWidget *mainWindow, const QString &name);

// Gives the main window back the keyboard focus, as the window system does once a dialog over it
// has closed (the offscreen test platform leaves no window active).
[[nodiscard]] bool reactivate(QWidget *mainWindow);

// The name of the game's open command in the Character menu.
QString openItemOf(GameKind game);

// Opens a character through the Character menu, the file dialog and for a roster the picker; the
// new editor window, or null (with the reason printed) when none opened.
[[nodiscard]] frmMain *openCharacter(QWidget *mainWindow, GameKind game, const QString &path,
                                     int record = 0);

// Opens the sample character of the game's file at the path (for a roster, its sample record)
// and waits until its window is shown; null when none opened.
[[nodiscard]] frmMain *openSample(QWidget *mainWindow, GameKind game, const QString &path);

template <typename Widget> Widget *control(QWidget *editor, const QString &name)
{
    return editor->findChild<Widget *>(name);
}

QLineEdit *textBox(QWidget *editor, const QString &name);

QComboBox *selector(QWidget *editor, int slot);

// Replaces a field's text by typing, as the player does: select all, then type, characters beyond
// ASCII included.
void typeInto(QWidget *field, const QString &text);

// Presses a key where the keyboard is: in an open pop-up list if there is one, else in the focused
// field.
void pressKey(Qt::Key key);

// Picks an entry of a selector from its open list with the keyboard; false when the list did not
// open.
[[nodiscard]] bool pickItem(QComboBox *combo, int code);

} // namespace editorfixture
