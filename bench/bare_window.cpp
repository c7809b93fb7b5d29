// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up and memory: a Qt program that shows an empty main window, maximised, and
// does nothing else. It reports when the window is first on screen and its resident size, then
// ends. Given "--menu", the window also gets a menu bar with one menu of ten items; given "--icon",
// the editor's window icon; given "--menu-and-icon", both: what any program with a captioned menu
// and an icon pays on top.
#include "bench/firstshow.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    const QStringList arguments = QApplication::arguments();
    const bool both = arguments.contains(QStringLiteral("--menu-and-icon"));
    if (both || arguments.contains(QStringLiteral("--icon")))
        window.setWindowIcon(QIcon(QStringLiteral(":/images/icon-32.png")));
    if (both || arguments.contains(QStringLiteral("--menu"))) {
        QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Character"));
        for (int item = 1; item <= 10; ++item)
            menu->addAction(QStringLiteral("Menu item &%1").arg(item));
    }
    const FirstExposeProbe probe([] {
        report("shown", monotonicNanoseconds());
        report("rss", residentKilobytes());
        QCoreApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
