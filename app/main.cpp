// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/endatonce.h"
#include "app/frmmdimain.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    prepareApplication();
    frmMDIMain window;
    window.showMaximized();
    const int exitCode = app.exec();
    if (window.exitChosen())
        endAtOnce(exitCode);
    return exitCode;
}
