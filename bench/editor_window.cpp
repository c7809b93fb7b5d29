// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start-up as app/main.cpp does it (app/startup.h), reporting when the main window is
// first on screen, and then, by its arguments:
//   --open FILE COUNT   opens the character in FILE COUNT times, one editor window each, through
//                       the Character menu and the open dialog, with the file's name typed into
//                       the dialog key by key and Enter (for a roster, record 1, 2, ... picked),
//                       and reports its resident size with them open;
//   --cycle FILE COUNT  opens the character the same way and closes it through the Close command,
//                       COUNT times over, each command coming from the event loop as the player's
//                       do; it reports its resident size after the second cycle and the last;
//   --keys FILE         waits for the keys of an open of FILE from the X server, reporting the
//                       steps of it as bench/keyedopen.h says;
//   --exit FILE COUNT   takes COUNT such cycles (none for 0), then chooses Exit in the Character
//                       menu from the keyboard, reporting the moment it presses Enter, and ends as
//                       the editor does after Exit.
// Then it ends. The dialog starts in FILE's folder, as the editor started beside its characters.
#include "bench/keyedopen.h"

#include "app/endatonce.h"
#include "app/frmmdimain.h"
#include "app/startup.h"
#include "charfile/gameinfo.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

// Picks a record in the roster picker that the open command is showing, as the player would.
void answerPicker(QWidget *picker, int record)
{
    auto *names = picker->findChild<QListWidget *>(QStringLiteral("lstChar"));
    auto *ok = picker->findChild<QPushButton *>(QStringLiteral("btnOK"));
    if (!names || !ok)
        fail("The roster picker has no list or OK button.");
    names->setCurrentRow((record - 1) % names->count());
    ok->click();
}

// A key as the keyboard gives it to a field that has the focus: pressed and released, through
// the field's open pop-up (its completion) if there is one.
void pressKey(QWidget *field, Qt::Key key, const QString &text = QString())
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = field;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Answers the open dialog as a player who types the file's name, one key every few milliseconds,
// and presses Enter once it stands there; and the roster picker with the record asked for.
class TypingAnswerer : public QObject {
public:
    TypingAnswerer(QString name, int record) : m_name(std::move(name)), m_record(record)
    {
        connect(&m_timer, &QTimer::timeout, this, &TypingAnswerer::answer);
        m_timer.start(5);
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            typeInto(dialog);
        else if (modal && modal->objectName() == u"frmQF3Char")
            answerPicker(modal, m_record);
    }

    void typeInto(QFileDialog *dialog)
    {
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!box)
            fail("The open dialog has no name box.");
        // The player types once the dialog is up with the keyboard in its name box.
        if (!dialog->isActiveWindow() || !box->hasFocus())
            return;
        const QString typed = box->text();
        if (typed == m_name) {
            pressKey(box, Qt::Key_Return);
            return;
        }
        if (!m_name.startsWith(typed))
            fail("The name box holds what was not typed.");
        const QChar next = m_name.at(typed.size());
        pressKey(box, next.isLetterOrNumber() ? Qt::Key(next.toUpper().unicode()) : Qt::Key_unknown,
                 QString(next));
    }

    QString m_name;
    int m_record;
    QTimer m_timer;
};

QAction *command(frmMDIMain &window, const char *name)
{
    auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
    if (!action || !action->isEnabled())
        fail("A Character menu command is missing or disabled.");
    return action;
}

// Opens the character through its game's command in the Character menu.
void openThroughTheMenu(frmMDIMain &window, const QString &path, int record)
{
    const std::optional<quenfar::GameKind> kind = quenfar::gameOfFile(path);
    if (!kind)
        fail("The file's name fits no game.");
    const int before = window.intOpenFiles;
    const QByteArray openCommand = "mnuOpen" + QByteArray::number(quenfar::gameNumber(*kind));
    {
        const TypingAnswerer answerer(QFileInfo(path).fileName(), record);
        command(window, openCommand.constData())->trigger();
    }
    if (window.intOpenFiles != before + 1)
        fail("The character did not open.");
}

void openWindows(frmMDIMain &window, const QString &path, int count)
{
    for (int record = 1; record <= count; ++record)
        openThroughTheMenu(window, path, record);
    // Let every window paint before the size is read.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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

// Opens the Character menu, moves to Exit and presses Enter, as the player does from the keyboard.
void chooseExit(frmMDIMain &window)
{
    auto *menu = window.findChild<QMenu *>(QStringLiteral("mnuCharacter"));
    QAction *exit = command(window, "mnuExit");
    if (!menu)
        fail("The Character menu is missing.");
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    menu->setActiveAction(exit);
    report("exit-chosen", monotonicNanoseconds());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
}

using LastStep = std::function<void()>;

void cycleOpenClose(frmMDIMain &window, const QString &path, int cycle, int count,
                    const LastStep &then);

// The cycle's window is closed once it has been painted; the next cycle starts once the closed
// window is gone, deleted from the event loop as between two commands of a player.
void closeAndGoOn(frmMDIMain &window, const QString &path, int cycle, int count,
                  const LastStep &then)
{
    command(window, "mnuClose")->trigger();
    if (window.intOpenFiles != 0)
        fail("The character's window did not close.");
    QTimer::singleShot(0, &window, [&window, path, cycle, count, then] {
        if (cycle == 2)
            report("rss-base", residentKilobytes());
        if (cycle < count) {
            cycleOpenClose(window, path, cycle + 1, count, then);
            return;
        }
        report("rss", residentKilobytes());
        then();
    });
}

void cycleOpenClose(frmMDIMain &window, const QString &path, int cycle, int count,
                    const LastStep &then)
{
    openThroughTheMenu(window, path, 1);
    auto *editor = window.findChild<QWidget *>(QStringLiteral("frmMain"));
    if (!editor)
        fail("The character's window is not there.");
    new AfterPaint(editor, &window, [&window, path, cycle, count, then] {
        closeAndGoOn(window, path, cycle, count, then);
    });
}

// What the arguments ask for after the start-up.
struct Asked {
    QString mode;
    QString file;
    int count = 0;
};

Asked askedOf(const QStringList &arguments)
{
    for (const char *mode : {"--open", "--cycle", "--keys", "--exit"}) {
        const qsizetype at = arguments.indexOf(QLatin1String(mode));
        if (at > 0)
            return {QLatin1String(mode), arguments.value(at + 1), arguments.value(at + 2).toInt()};
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    prepareApplication();
    const Asked asked = askedOf(QApplication::arguments());
    if (!asked.file.isEmpty())
        QDir::setCurrent(QFileInfo(asked.file).path());

    // An open that never comes through must not leave the benchmark waiting.
    QTimer::singleShot(120000, [] { fail("The program did not finish what it was asked to."); });
    frmMDIMain window;
    std::optional<KeyedOpenReporter> keys;
    if (asked.mode == u"--keys")
        keys.emplace(&window, QFileInfo(asked.file).fileName(),
                     [](const QObject *painted) { return painted->objectName() == u"frmMain"; });
    const FirstExposeProbe probe([&window, &asked] {
        report("shown", monotonicNanoseconds());
        if (asked.mode == u"--cycle") {
            cycleOpenClose(window, asked.file, 1, asked.count, [] { QCoreApplication::quit(); });
            return;
        }
        if (asked.mode == u"--exit" && asked.count > 0) {
            cycleOpenClose(window, asked.file, 1, asked.count, [&window] { chooseExit(window); });
            return;
        }
        if (asked.mode == u"--exit") {
            report("rss", residentKilobytes());
            chooseExit(window);
            return;
        }
        if (asked.mode == u"--keys")
            return;
        if (asked.mode == u"--open")
            openWindows(window, asked.file, asked.count);
        report("rss", residentKilobytes());
        QCoreApplication::quit();
    });
    window.showMaximized();
    const int exitCode = app.exec();
    if (window.exitChosen())
        endAtOnce(exitCode);
    return exitCode;
}
