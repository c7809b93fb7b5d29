// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/failfast.h"

#include "tests/support/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace editorfixture {

namespace {

// A test answers its dialogs with a ModalScript made before the command that opens them; one that
// stands open this long with no script alive would otherwise wait until someone closes it.
constexpr qint64 UnansweredDialogMs = 2000;
// Every step of a window test runs the event loop within moments; one that stands still this long
// hangs, in the test or in the program.
constexpr std::chrono::milliseconds StandstillLimit(10000);
constexpr std::chrono::milliseconds BeatInterval(100);

QString describe(const QWidget *dialog)
{
    QString text;
    if (const auto *box = qobject_cast<const QMessageBox *>(dialog))
        text = QStringLiteral(": ") + box->text();
    return QStringLiteral("%1 \"%2\" titled \"%3\"%4")
        .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(),
             dialog->windowTitle(), text);
}

// Closes a dialog the way Escape would.
void dismiss(QWidget *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog); box && box->escapeButton())
        box->escapeButton()->click();
    else if (auto *modal = qobject_cast<QDialog *>(dialog))
        modal->reject();
    else
        dialog->close();
}

// Notes a modal dialog that stands open while no ModalScript is alive as the test's failure, with
// what it says, and closes it, so that the test goes on to its end.
class UnansweredDialogs : public QObject {
public:
    explicit UnansweredDialogs(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &UnansweredDialogs::poll);
        m_timer.start();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || ModalScript::answering()) {
            m_open = nullptr;
            return;
        }
        if (modal != m_open) {
            m_open = modal;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < UnansweredDialogMs)
            return;
        const QByteArray message =
            QStringLiteral("%1 stood open for %2 ms with no ModalScript to answer it")
                .arg(describe(modal))
                .arg(m_since.elapsed())
                .toUtf8();
        m_open = nullptr;
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        dismiss(modal);
    }

    QTimer m_timer;
    QPointer<QWidget> m_open;
    QElapsedTimer m_since;
};

std::chrono::steady_clock::rep now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A timer of the event loop notes each turn; a thread of its own ends the suite, naming the test
// function, when none has come for the standstill limit. Nothing but a hang keeps the loop from
// turning that long, and no timer of the test could fire to end it.
void watchTheEventLoop()
{
    static std::atomic<std::chrono::steady_clock::rep> lastTurn{now()};
    auto *beat = new QTimer(qApp);
    beat->setInterval(BeatInterval);
    QObject::connect(beat, &QTimer::timeout, [] { lastTurn = now(); });
    beat->start();
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(BeatInterval * 5);
            const auto stood = now() - lastTurn;
            if (stood <= StandstillLimit.count())
                continue;
            const char *function = QTest::currentTestFunction();
            const char *row = QTest::currentDataTag();
            std::fprintf(stderr,
                         "FAIL!  : %s(%s) hangs: the event loop has not run for %lld ms, so no "
                         "wait of the test can end\n",
                         function ? function : "(no test function)", row ? row : "",
                         static_cast<long long>(stood));
            std::fflush(stderr);
            std::abort();
        }
    }).detach();
}

} // namespace

void failFast()
{
    new UnansweredDialogs(qApp);
    watchTheEventLoop();
}

} // namespace editorfixture
