// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words a FileAccess fails with where the system gives no reason of its own, the same on every
// system. Private to charfile/: fileaccess_posix.cpp and fileaccess_windows.cpp use them.

#include <QCoreApplication>
#include <QString>

namespace quenfar::fileaccesstext {

// The context the messages are translated in.
struct FileAccessText {
    Q_DECLARE_TR_FUNCTIONS(FileAccess)
};

QString noSuchFile();
QString aFolder();
QString notRegular();
QString endedEarly();
QString writtenInPart();

} // namespace quenfar::fileaccesstext
