// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/gamekind.h"
#include "editor/openrequest.h"

#include <QFileIconProvider>
#include <QMainWindow>

#include <memory>

class QAction;
class QFileDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class frmMain;

// The application's frame: holds every character editor window and carries all commands in its
// Character menu.
class frmMDIMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMDIMain(QWidget *parent = nullptr);

    // Asks for a file of the game and opens it in a new editor window.
    void OpenChar(qint16 intType);
    // Opens a chosen file: for a roster, after the player has picked a record.
    void openCharacterFile(quenfar::GameKind kind, const QString &path);

    // Asks the close prompt of each editor window with unsaved changes in turn, as closing the
    // main window does, but leaves the windows open; false once the player cancels one. The end
    // of the desktop session asks it (SessionEnd).
    bool promptToSaveEveryEditor();

    // Whether the Exit command ended the event loop: the program then ends at once (endAtOnce).
    bool exitChosen() const { return m_exitChosen; }

    qint16 intOpenFiles = 0;
    QAction *mnuSave = nullptr;
    QAction *mnuClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenu();
    std::unique_ptr<QFileDialog> makeFileDialog(quenfar::GameKind kind);
    bool confirmGame(quenfar::GameKind kind, const QString &path);
    void updateWindowList();
    void scrollIntoView(QMdiSubWindow *window);
    frmMain *activeEditor() const;
    void editorClosed();
    void showAbout();

    bool m_exitChosen = false;
    OpenRequest m_request;
    // The folder of the file last opened in a window, where the next open dialog starts; empty
    // until then. Kept for this run only.
    QString m_lastOpenedFolder;
    // The open dialogs' file and folder icons, one set for every dialog: the pixmap cache keeps
    // each icon as drawn, and a dialog's own set of icons added another copy of them all at every
    // open command.
    QFileIconProvider m_fileIcons;
    QMdiArea *m_mdiArea = nullptr;
    QMenu *mnuCharacter = nullptr;
    QAction *mnuWindowList = nullptr;
};
