// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/endatonce.h"
#include "app/frmmdimain.h"
#include "app/sessionmanagerloss.h"
#include "app/storednothing.h"
#include "charfile/terminationguard.h"
#include "editor/applicationtitle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before the application starts any thread of its own.
    quenfar::deferTerminationDuringSaves();
    launchNoSessionBus();
    makeNoRuntimeFolder();
    outliveTheSessionManager();
    QApplication app(argc, argv);
    storeNoQtSettings();
    QApplication::setApplicationName(applicationName());
    QApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quenfar.CharacterEditor"));
    frmMDIMain window;
    window.showMaximized();
    const int exitCode = app.exec();
    if (window.exitChosen())
        endAtOnce(exitCode);
    return exitCode;
}
