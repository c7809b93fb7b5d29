// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmmdimain.h"

#include "app/editorframe.h"
#include "app/sessionend.h"
#include "app/storednothing.h"
#include "charfile/gameinfo.h"
#include "editor/applicationtitle.h"
#include "editor/elidedcaption.h"
#include "editor/frmabout.h"
#include "editor/frmmain.h"
#include "editor/frmqf3char.h"
#include "editor/plainmessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <optional>

using namespace quenfar;

namespace {

// Shows the busy pointer for as long as it lives, however the command that made it ends.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// About how many characters of a path a window entry of the Character menu shows.
constexpr int WindowEntryChars = 60;

// How far to scroll along one side of the workspace, whose visible part runs from 0 to length,
// so that a window running from start to end lies inside it; a window longer than the visible
// part shows its start, where its title bar and its first fields are.
int scrollToShow(int start, int end, int length)
{
    int shift = std::max(0, end - length);
    if (start - shift < 0)
        shift = start;
    return shift;
}

} // namespace

frmMDIMain::frmMDIMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMDIMain"));
    setWindowTitle(applicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/images/icon-32.png")));
    setAcceptDrops(true);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // A window that lies past the workspace's edge, as in a small main window, stays in reach.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    createMenu();
    resize(1024, 768);
    // Asks the changed windows once for each save of the desktop session; the quit after it ends
    // the program as Exit does.
    new SessionEnd(this);
    // For the keyboard's way back after a dialog (eventFilter).
    qApp->installEventFilter(this);
}

void frmMDIMain::createMenu()
{
    mnuCharacter = menuBar()->addMenu(tr("&Character"));
    mnuCharacter->setObjectName(QStringLiteral("mnuCharacter"));
    auto addItem = [this](const char *name, const QString &caption, auto command) {
        QAction *action = mnuCharacter->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    auto addLine = [this](const char *name) {
        mnuCharacter->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    for (const GameInfo &game : allGames()) {
        const auto intType = qint16(gameNumber(game.kind));
        const QByteArray name = "mnuOpen" + QByteArray::number(intType);
        addItem(name.constData(), menuCaptionOf(game), [this, intType] { OpenChar(intType); });
    }
    addLine("mnuLine1");
    mnuSave = addItem("mnuSave", tr("&Save the Character"), [this] {
        if (frmMain *editor = activeEditor())
            editor->SaveCharacter();
    });
    mnuClose = addItem("mnuClose", tr("&Close the Character File"), [this] {
        if (QMdiSubWindow *active = m_mdiArea->currentSubWindow())
            active->close();
    });
    addLine("mnuLine2");
    addItem("mnuAbout", tr("&About"), &frmMDIMain::showAbout);
    addLine("mnuLine3");
    addItem("mnuExit", tr("&Exit"), [this] {
        m_exitChosen = true;
        QCoreApplication::exit(0);
    });
    mnuSave->setEnabled(false);
    mnuClose->setEnabled(false);

    // The open editor windows follow the commands, for switching between them.
    mnuWindowList = mnuCharacter->addSeparator();
    mnuWindowList->setObjectName(QStringLiteral("mnuLine4"));
    mnuWindowList->setVisible(false);
    mnuCharacter->setToolTipsVisible(true);
    connect(mnuCharacter, &QMenu::aboutToShow, this, &frmMDIMain::updateWindowList);
}

void frmMDIMain::updateWindowList()
{
    const QList<QAction *> actions = mnuCharacter->actions();
    for (qsizetype i = actions.indexOf(mnuWindowList) + 1; i < actions.size(); ++i)
        delete actions[i];

    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    mnuWindowList->setVisible(!windows.isEmpty());
    // The entries carry no access key: any letter or digit of theirs would sooner or later be one
    // of the commands' own (1, 2, 3, S, C, A, E), and Alt+C and that key must always run the
    // command. A long path loses folders from its middle, so the file's name and a roster's record
    // number stay in sight; the entry's tip shows it whole.
    const QFontMetrics metrics(mnuCharacter->font());
    const int widest = metrics.averageCharWidth() * WindowEntryChars;
    int number = 1;
    for (QMdiSubWindow *window : windows) {
        const QString path = window->windowTitle();
        const QString shown = elidedCaption(path, metrics, widest);
        QAction *action = mnuCharacter->addAction(QStringLiteral("%1 %2").arg(
            QString::number(number),
            QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setObjectName(QStringLiteral("mnuWindow%1").arg(number));
        action->setToolTip(path);
        action->setCheckable(true);
        action->setChecked(window == m_mdiArea->currentSubWindow());
        connect(action, &QAction::triggered, m_mdiArea, [this, window] {
            m_mdiArea->setActiveSubWindow(window);
            scrollIntoView(window);
        });
        ++number;
    }
}

void frmMDIMain::scrollIntoView(QMdiSubWindow *window)
{
    const QRect place = window->geometry();
    const QSize area = m_mdiArea->viewport()->size();
    QScrollBar *across = m_mdiArea->horizontalScrollBar();
    QScrollBar *down = m_mdiArea->verticalScrollBar();
    across->setValue(across->value() + scrollToShow(place.left(), place.right() + 1, area.width()));
    down->setValue(down->value() + scrollToShow(place.top(), place.bottom() + 1, area.height()));
}

frmMain *frmMDIMain::activeEditor() const
{
    // The current window stays the one the commands act on while another application is active.
    QMdiSubWindow *active = m_mdiArea->currentSubWindow();
    return active ? qobject_cast<frmMain *>(active->widget()) : nullptr;
}

std::unique_ptr<QFileDialog> frmMDIMain::makeFileDialog(GameKind kind)
{
    // Made afresh for each open command and gone after it: a kept dialog kept the last name in its
    // name box, ready for the next Enter, and its completion pop-up and focus outlived the command.
    // It starts where the file last opened in this run lies, once that folder is still there.
    const QString folder =
        QFileInfo(m_lastOpenedFolder).isDir() ? m_lastOpenedFolder : QDir::currentPath();
    auto dialog = std::make_unique<QFileDialog>(this, tr("Open a Character"), folder);
    dialog->setObjectName(QStringLiteral("filedlg"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(nameFilterOf(gameInfo(kind)));
    dialog->setIconProvider(&m_fileIcons);
    // The detail view's size, type and date columns are as wide as what they show, and the names
    // take the rest: at their default widths the dates and sizes came out cut short.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return dialog;
}

void frmMDIMain::OpenChar(qint16 intType)
{
    const auto kind = static_cast<GameKind>(intType);
    m_request.gstrFile.clear();
    QString chosen;
    {
        const FileDialogStateKeeper keepStoredState;
        const std::unique_ptr<QFileDialog> filedlg = makeFileDialog(kind);
        if (filedlg->exec() == QDialog::Accepted)
            chosen = filedlg->selectedFiles().value(0);
    }
    m_request.gintType = intType;
    if (chosen.isEmpty() || !confirmGame(kind, chosen))
        return;
    openCharacterFile(kind, chosen);
}

bool frmMDIMain::confirmGame(GameKind kind, const QString &path)
{
    // The dialog lists only the game's files, but a name typed into it can be any file.
    if (gameOfFile(path) == kind)
        return true;
    const QMessageBox::StandardButton answer = showPlainMessage(
        this, QMessageBox::Question,
        tr("The file \u201C%1\u201D does not look like a Quenfar %2 character file.  "
           "Do you want to open it as one anyway?")
            .arg(QDir::toNativeSeparators(path), QString::number(gameNumber(kind))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool frmMDIMain::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog of this window that closes leaves the keyboard to the window system, which may hand
    // it to no window at all. The player goes on typing where the work was, with the window active
    // again and its focus as it was, unless another dialog has come up meanwhile.
    if (event->type() == QEvent::Hide) {
        const auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isModal() && dialog->parentWidget() &&
            dialog->parentWidget()->window() == this && !QApplication::activeModalWidget())
            activateWindow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDIMain::openCharacterFile(GameKind kind, const QString &path)
{
    m_request.gstrFile = path;
    m_request.gintType = qint16(gameNumber(kind));
    m_request.gintCharNum = 0;
    if (gameInfo(kind).isRoster()) {
        frmQF3Char picker(m_request, this);
        if (!picker.listingError().isEmpty()) {
            showPlainMessage(this, QMessageBox::Warning,
                             tr("The roster \u201C%1\u201D could not be listed.\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), picker.listingError()));
            return;
        }
        picker.exec();
        if (m_request.gintCharNum == 0)
            return;
    }

    const BusyPointer busy;
    auto *editor = new frmMain(m_request);
    auto *frame = new EditorFrame;
    frame->setWidget(editor);
    m_mdiArea->addSubWindow(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(frame->sizeHint());
    connect(editor, &frmMain::closed, this, &frmMDIMain::editorClosed);
    editor->Load();
    m_lastOpenedFolder = QFileInfo(path).absolutePath();
    frame->show();
    // The new window takes the keyboard at once: the first key typed goes into the name.
    activateWindow();
    m_mdiArea->setActiveSubWindow(frame);
    editor->focusNameField();
    ++intOpenFiles;
    mnuSave->setEnabled(true);
    mnuClose->setEnabled(true);
}

void frmMDIMain::editorClosed()
{
    --intOpenFiles;
    if (intOpenFiles == 0) {
        mnuSave->setEnabled(false);
        mnuClose->setEnabled(false);
    }
}

void frmMDIMain::showAbout()
{
    frmAbout about(this);
    about.exec();
}

void frmMDIMain::closeEvent(QCloseEvent *event)
{
    // One window at a time, stopping at the first that the player keeps open.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool frmMDIMain::promptToSaveEveryEditor()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        auto *editor = qobject_cast<frmMain *>(window->widget());
        if (editor && editor->blnDirty) {
            m_mdiArea->setActiveSubWindow(window);
            if (!editor->promptToSave())
                return false;
        }
    }
    return true;
}

namespace {

// Tells the player why a drop of files named like no game's opened nothing.
void explainDropOpensNothing(QWidget *parent, const QStringList &fileNames)
{
    // The names in small letters, as the suffixes are.
    QStringList gameNames;
    for (const GameInfo &game : allGames()) {
        const QString number = QString::number(gameNumber(game.kind));
        gameNames.append(game.fileName.isEmpty()
                             ? frmMDIMain::tr("Quenfar %1: a name ending in .%2")
                                   .arg(number, game.fileSuffix.toString())
                             : frmMDIMain::tr("Quenfar %1: the name %2")
                                   .arg(number, game.fileName.toString().toLower()));
    }
    const QString quoted = fileNames.join(QStringLiteral("\u201D, \u201C"));
    const QString what = fileNames.size() == 1
                             ? frmMDIMain::tr("Nothing was opened: \u201C%1\u201D is not named "
                                              "like a file of any of the games.")
                                   .arg(quoted)
                             : frmMDIMain::tr("Nothing was opened: \u201C%1\u201D are not named "
                                              "like files of any of the games.")
                                   .arg(quoted);
    showPlainMessage(
        parent, QMessageBox::Information,
        frmMDIMain::tr(
            "%1\n\nA dropped file opens when its name is one the games give their files, in "
            "capitals or small letters:\n%2\n\n"
            "The Character menu opens a file of any name: choose the game's command, "
            "then type the file's name into the dialog.")
            .arg(what, gameNames.join(QLatin1Char('\n'))));
}

// Takes a drag of local files as a copy, whatever the source proposes: a file manager deletes
// what it moved, and what is dropped here is the player's save. A source that allows no copy is
// refused. Any local file is taken, so that a drop which opens nothing can say why.
bool takeAsCopy(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!event->possibleActions().testFlag(Qt::CopyAction) ||
        std::none_of(urls.cbegin(), urls.cend(),
                     [](const QUrl &url) { return url.isLocalFile(); })) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

// The editor windows' fields and selectors take no drops, so a drop anywhere on the main window
// comes here.
void frmMDIMain::dragEnterEvent(QDragEnterEvent *event)
{
    takeAsCopy(event);
}

void frmMDIMain::dragMoveEvent(QDragMoveEvent *event)
{
    takeAsCopy(event);
}

void frmMDIMain::dropEvent(QDropEvent *event)
{
    if (!takeAsCopy(event))
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    QStringList notOpened;
    bool opens = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const std::optional<GameKind> game = gameOfFile(path);
        if (!game) {
            notOpened.append(QFileInfo(path).fileName());
            continue;
        }
        opens = true;
        // Opened once the drop has finished: a roster's picker would otherwise keep the program
        // the file came from waiting until the player has picked.
        QMetaObject::invokeMethod(
            this, [this, kind = *game, path] { openCharacterFile(kind, path); },
            Qt::QueuedConnection);
    }
    // Said once the drop has finished too, for the same reason.
    if (!opens && !notOpened.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, notOpened] { explainDropOpensNothing(this, notOpened); },
            Qt::QueuedConnection);
}
