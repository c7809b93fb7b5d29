// SPDX-License-Identifier: GPL-3.0-or-later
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
    return app.exec();
}
