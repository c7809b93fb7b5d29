// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/sessionmanagerloss.h"
#include "app/sharedicons.h"
#include "app/storednothing.h"
#include "charfile/terminationguard.h"
#include "editor/applicationtitle.h"

#include <QGuiApplication>

// Both functions only run helpers, split around the making of the application object, since Qt
// looks for a runtime folder as that object is made and must find the environment already changed.
void prepareProcess()
{
    quenfar::deferTerminationDuringSaves();
    launchNoSessionBus();
    makeNoRuntimeFolder();
    outliveTheSessionManager();
}

void prepareApplication()
{
    // QSettings::setPath leaves existing QSettings objects unaffected, so this comes first.
    storeNoQtSettings();
    shareStandardIcons();
    QGuiApplication::setApplicationName(applicationName());
    QGuiApplication::setApplicationVersion(QStringLiteral(QUENFAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quenfar.CharacterEditor"));
}
