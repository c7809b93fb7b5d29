// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start-up as app/main.cpp does it, reporting when the main window is first on
// screen. Given "--open ROSTER COUNT", it then opens COUNT records of the roster, one editor window
// each, through the main window's own open command with the roster picker answered, and reports
// its resident size with them open. Then it ends.
#include "bench/firstshow.h"

#include "app/frmmdimain.h"
#include "editor/applicationtitle.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// Picks a record in the roster picker that the open command is showing, as the player would.
void answerPicker(int record)
{
    QWidget *picker = QApplication::activeModalWidget();
    auto *names = picker ? picker->findChild<QListWidget *>(QStringLiteral("lstChar")) : nullptr;
    auto *ok = picker ? picker->findChild<QPushButton *>(QStringLiteral("btnOK")) : nullptr;
    if (!names || !ok) {
        std::fprintf(stderr, "The roster picker did not come up.\n");
        std::exit(1);
    }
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationName());
    QApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    const QStringList arguments = QApplication::arguments();
    const qsizetype open = arguments.indexOf(QStringLiteral("--open"));
    const QString roster = open > 0 ? arguments.value(open + 1) : QString();
    const int count = open > 0 ? arguments.value(open + 2).toInt() : 0;

    frmMDIMain window;
    const FirstExposeProbe probe([&window, roster, count] {
        report("shown", monotonicNanoseconds());
        if (count > 0)
            openRecords(window, roster, count);
        report("rss", residentKilobytes());
        QCoreApplication::quit();
    });
    window.showMaximized();
    return app.exec();
}
