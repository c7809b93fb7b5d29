// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmmdimain.h"
#include "app/sharedicons.h"
#include "app/storednothing.h"
#include "charfile/terminationguard.h"
#include "editor/applicationtitle.h"

#include <QApplication>

// Sets up the process, then the application object with its settings and style, and last the main
// window, and returns the event loop's exit code.
int main(int argc, char *argv[])
{
    // Before the application starts any thread of its own.
    quenfar::deferTerminationDuringSaves();
    launchNoSessionBus();
    QApplication app(argc, argv);
    storeNoQtSettings();
    shareStandardIcons();
    QApplication::setApplicationName(applicationName());
    QApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quenfar.CharacterEditor"));
    // Declared after app, so it is destroyed first: no widget may outlive the application object.
    frmMDIMain window;
    window.showMaximized();
    return app.exec();
}
