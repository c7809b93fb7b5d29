// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <utility>

// Qt's open dialog reads its history, last folder and view from the user's "QtProject" settings
// when it is made and writes them back when it is destroyed. This program keeps no state between
// runs and writes nothing but the character files, so neither may reach the user's settings.

// Points the user-scope settings of this process at a place that holds nothing and takes no write
// (/dev/null, where no folder can be made; on Windows this does nothing, see below). Other Qt
// programs' settings are left alone. Called once at start, after the application object is made.
void storeNoQtSettings();

// Keeps the D-Bus library from starting a session bus of its own (dbus-launch, which notes the
// bus it started under the user's home folder and leaves its daemon running) when no session bus
// is named: it is then named "disabled:", an address that connects to nothing. A bus named in the
// environment is used as before. Called once at start, before the application object is made.
void launchNoSessionBus();

// Keeps Qt from making a runtime folder. As the application object is made, Qt looks for one
// (whether the program runs in a sandbox) and makes one where it finds none: the folder that
// XDG_RUNTIME_DIR names when nothing is there, otherwise, as when the variable is unset (a root
// shell, sudo) or names a folder that is not the user's, runtime-USER in the temporary folder.
// This process needs neither: its temporary folder is /dev/null, where no folder can be made, and
// a runtime folder that does not exist is not named. Called once at start, before the
// application object is made.
void makeNoRuntimeFolder();

// Puts the open dialog's stored state back as it was before the dialog was made, once the dialog
// is gone: made before the dialog, destroyed after it. Where the path above holds (Linux and the
// other Unix systems) there is nothing to put back. The native format of Windows is the registry,
// and that of macOS the system's preferences, which no path redirects; there this keeps the
// dialog's keys as they were.
class FileDialogStateKeeper {
public:
    FileDialogStateKeeper();
    ~FileDialogStateKeeper();
    FileDialogStateKeeper(const FileDialogStateKeeper &) = delete;
    FileDialogStateKeeper &operator=(const FileDialogStateKeeper &) = delete;

private:
    QList<std::pair<QString, QVariant>> m_before;
};
