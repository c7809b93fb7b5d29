// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/storednothing.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const QString Organization = QStringLiteral("QtProject");
const QString DialogGroup = QStringLiteral("FileDialog");

// The user's own keys of the dialog, without the system-wide ones a fallback would add.
std::unique_ptr<QSettings> dialogSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::UserScope, Organization);
    settings->setFallbacksEnabled(false);
    settings->beginGroup(DialogGroup);
    return settings;
}

} // namespace

void storeNoQtSettings()
{
#ifndef Q_OS_WIN
    // The dialog asks for the native format whatever the default format is; both are files on
    // Linux. On macOS the path holds for files only, and the keeper below covers the rest.
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
#endif
}

void launchNoSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

void makeNoRuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The program writes nothing but the character files the player opens, so it needs no
    // temporary folder either.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && !QFileInfo::exists(runtime))
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", "/dev/null");
#endif
}

FileDialogStateKeeper::FileDialogStateKeeper()
{
    const auto settings = dialogSettings();
    const QStringList keys = settings->allKeys();
    for (const QString &key : keys)
        m_before.append({key, settings->value(key)});
}

FileDialogStateKeeper::~FileDialogStateKeeper()
{
    const auto settings = dialogSettings();
    if (settings->allKeys().isEmpty() && m_before.isEmpty())
        return;
    settings->remove(QString());
    for (const auto &[key, value] : m_before)
        settings->setValue(key, value);
}
