// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmmdimain.h"
#include "storednothing.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    storeNoQtSettings();
    QApplication::setApplicationName(QStringLiteral("Quenfar Character Editor"));
    QApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quenfar.CharacterEditor"));
    frmMDIMain window;
    window.showMaximized();
    return app.exec();
}
