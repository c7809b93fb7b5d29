// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start-up as app/main.cpp does it, reporting when the main window is first on
// screen. Given "--open ROSTER COUNT", it then opens COUNT records of the roster, one editor window
// each, through the main window's own open command with the roster picker answered, and reports
// its resident size with them open. Given "--cycle FILE COUNT", it opens the character in FILE
// through the Character menu and the open dialog (and for a roster the picker), then closes it
// through the Close command, COUNT times over, each command coming from the event loop as the
// player's do; it reports its resident size after the second cycle and after the last. Then it
// ends.
#include "bench/firstshow.h"

#include "app/frmmdimain.h"
#include "app/sharedicons.h"
#include "app/storednothing.h"
#include "charfile/gameinfo.h"
#include "editor/applicationtitle.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

// Picks a record in the roster picker that the open command is showing, as the player would.
void answerPicker(int record)
{
    QWidget *picker = QApplication::activeModalWidget();
    auto *names = picker ? picker->findChild<QListWidget *>(QStringLiteral("lstChar")) : nullptr;
    auto *ok = picker ? picker->findChild<QPushButton *>(QStringLiteral("btnOK")) : nullptr;
    if (!names || !ok)
        fail("The roster picker did not come up.");
    names->setCurrentRow((record - 1) % names->count());
    ok->click();
}

void openRecords(frmMDIMain &window, const QString &roster, int count)
{
    for (int record = 1; record <= count; ++record) {
        QTimer::singleShot(0, [record] { answerPicker(record); });
        window.openCharacterFile(quenfar::GameKind::QF3, roster);
    }
    if (window.intOpenFiles != count) {
        std::fprintf(stderr, "Only %d of %d editor windows opened.\n", window.intOpenFiles, count);
        std::exit(1);
    }
    // Let every window paint before the size is read.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Answers the open dialog with the file's path, as a player who pastes it into the name box and
// clicks Open once the dialog has found the file, and the roster picker with its first record.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QString path) : m_path(std::move(path))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::answer);
        m_timer.start(5);
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            answerFileDialog(dialog);
        else if (modal && modal->objectName() == u"frmQF3Char")
            answerPicker(1);
    }

    void answerFileDialog(QFileDialog *dialog)
    {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!name || !open)
            fail("The open dialog has no name box or Open button.");
        if (name->text() != m_path)
            name->setText(m_path);
        else if (open->isEnabled() && dialog->selectedFiles() == QStringList{m_path})
            open->click();
    }

    QString m_path;
    QTimer m_timer;
};

QAction *command(frmMDIMain &window, const char *name)
{
    auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
    if (!action || !action->isEnabled())
        fail("A Character menu command is missing or disabled.");
    return action;
}

// Runs a call from the event loop once a widget has been painted, queued on a context that
// outlives the widget.
class AfterPaint : public QObject {
public:
    AfterPaint(QWidget *widget, QObject *context, std::function<void()> then)
        : QObject(widget), m_context(context), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(m_context, m_then, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QObject *m_context;
    std::function<void()> m_then;
};

void cycleOpenClose(frmMDIMain &window, const QString &path, int cycle, int count);

// The cycle's window is closed once it has been painted; the next cycle starts once the closed
// window is gone, deleted from the event loop as between two commands of a player.
void closeAndGoOn(frmMDIMain &window, const QString &path, int cycle, int count)
{
    command(window, "mnuClose")->trigger();
    if (window.intOpenFiles != 0)
        fail("The character's window did not close.");
    QTimer::singleShot(0, &window, [&window, path, cycle, count] {
        if (cycle == 2)
            report("rss-base", residentKilobytes());
        if (cycle < count) {
            cycleOpenClose(window, path, cycle + 1, count);
            return;
        }
        report("rss", residentKilobytes());
        QCoreApplication::quit();
    });
}

void cycleOpenClose(frmMDIMain &window, const QString &path, int cycle, int count)
{
    const std::optional<quenfar::GameKind> kind = quenfar::gameOfFile(path);
    if (!kind)
        fail("The file's name fits no game.");
    const QByteArray openCommand = "mnuOpen" + QByteArray::number(quenfar::gameNumber(*kind));
    {
        const DialogAnswerer answerer(path);
        command(window, openCommand.constData())->trigger();
    }
    auto *editor = window.findChild<QWidget *>(QStringLiteral("frmMain"));
    if (window.intOpenFiles != 1 || !editor)
        fail("The character did not open.");
    new AfterPaint(editor, &window,
                   [&window, path, cycle, count] { closeAndGoOn(window, path, cycle, count); });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The open dialog would otherwise keep its history in the user's settings.
    storeNoQtSettings();
    shareStandardIcons();
    QApplication::setApplicationName(applicationName());
    QApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    const QStringList arguments = QApplication::arguments();
    const qsizetype open = arguments.indexOf(QStringLiteral("--open"));
    const QString roster = open > 0 ? arguments.value(open + 1) : QString();
    const int count = open > 0 ? arguments.value(open + 2).toInt() : 0;
    const qsizetype cycle = arguments.indexOf(QStringLiteral("--cycle"));
    const QString cycled = cycle > 0 ? arguments.value(cycle + 1) : QString();
    const int cycles = cycle > 0 ? arguments.value(cycle + 2).toInt() : 0;

    frmMDIMain window;
    const FirstExposeProbe probe([&window, roster, count, cycled, cycles] {
        report("shown", monotonicNanoseconds());
        if (cycles > 0) {
            cycleOpenClose(window, cycled, 1, cycles);
            return;
        }
        if (count > 0)
            openRecords(window, roster, count);
        report("rss", residentKilobytes());
        QCoreApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
