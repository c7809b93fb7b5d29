// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the two start-up programs report, in the same way, so their figures compare: the moment
// their main window is first on screen, and their resident size.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <functional>

// The system-wide monotonic clock, which the launching benchmark reads too.
inline qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// VmRSS of this process in kB, or -1 where /proc does not tell it.
inline qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report no size, so read to the end rather than asking where it is.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Each report is one line on standard output, "<what> <number>", read by the launching benchmark.
inline void report(const char *what, qint64 value)
{
    std::printf("%s %lld\n", what, static_cast<long long>(value));
    std::fflush(stdout);
}

// Runs a callback once, after the first window of the application has been exposed and that
// expose handled, which paints the window's first frame.
class FirstExposeProbe : public QObject {
public:
    explicit FirstExposeProbe(std::function<void()> then) : m_then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_fired && event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_fired = true;
                // Queued, so it runs once the expose, and the painting it starts, are done.
                QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_fired = false;
};
