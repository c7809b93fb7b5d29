// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a start-up program reports while quenfar-bench opens a file in it with real keys through
// the X server (xdotool): each state in which the next keys can go, one line each, as the desktop
// tests wait for them, and the moment the window the open makes is first painted.
//   ready    the main window is active: Alt+C goes to it
//   menu     the Character menu is open: the game's digit picks its open command
//   dialog   the open dialog is up with the keyboard in its name box: the file's name is typed
//   typed    the name box holds the whole name: Enter
//   opened   (with the monotonic clock) the window the open made has been painted
// After that it reports its resident size and ends.

#include "bench/firstshow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

class KeyedOpenReporter : public QObject {
public:
    // `isOpened` tells the window the open makes among the widgets being painted.
    KeyedOpenReporter(QWidget *mainWindow, QString fileName,
                      std::function<bool(const QObject *)> isOpened)
        : m_mainWindow(mainWindow), m_fileName(std::move(fileName)), m_isOpened(std::move(isOpened))
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, &KeyedOpenReporter::look);
        m_timer.start(1);
        // Keys that never come must not leave the benchmark waiting.
        QTimer::singleShot(PatienceMs, this, [this] {
            if (m_step == Step::Done)
                return;
            std::fprintf(stderr, "The keys of the open did not come through (step %d).\n",
                         int(m_step));
            std::exit(1);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_step == Step::Typed && event->type() == QEvent::Paint && m_isOpened(watched)) {
            m_step = Step::Done;
            // Queued, so the painting of the window's children in the same pass is done first.
            QMetaObject::invokeMethod(
                this,
                [] {
                    report("opened", monotonicNanoseconds());
                    report("rss", residentKilobytes());
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    enum class Step { Ready, Menu, Dialog, Typed, Done };
    static constexpr int PatienceMs = 20000;

    void look()
    {
        switch (m_step) {
        case Step::Ready:
            if (m_mainWindow->isActiveWindow())
                advance("ready", Step::Menu);
            return;
        case Step::Menu:
            if (qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                advance("menu", Step::Dialog);
            return;
        case Step::Dialog:
            if (auto *name = nameBox(); name && name->hasFocus() && name->isActiveWindow())
                advance("dialog", Step::Typed);
            return;
        case Step::Typed:
            if (auto *name = nameBox(); name && name->text() == m_fileName && !m_sentTyped) {
                m_sentTyped = true;
                report("typed", 0);
            }
            return;
        case Step::Done:
            return;
        }
    }

    void advance(const char *what, Step next)
    {
        report(what, 0);
        m_step = next;
    }

    static QLineEdit *nameBox()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        return dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    }

    QWidget *m_mainWindow;
    QString m_fileName;
    std::function<bool(const QObject *)> m_isOpened;
    Step m_step = Step::Ready;
    bool m_sentTyped = false;
    QTimer m_timer;
};
