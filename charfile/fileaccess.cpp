// SPDX-License-Identifier: GPL-3.0-or-later
// What every system's file access shares: its messages and its failures. The system calls are in
// fileaccess_posix.cpp and fileaccess_windows.cpp, of which the build takes one.
#include "charfile/fileaccess.h"
#include "charfile/fileaccesstext.h"

namespace quenfar {

namespace fileaccesstext {

QString noSuchFile()
{
    return FileAccessText::tr("The file does not exist.");
}

QString aFolder()
{
    return FileAccessText::tr("This is a folder, not a character file.");
}

QString notRegular()
{
    return FileAccessText::tr("This is not a regular file.");
}

QString endedEarly()
{
    return FileAccessText::tr("The file ended before all its bytes could be read.");
}

QString writtenInPart()
{
    return FileAccessText::tr("Only part of the character could be written.");
}

} // namespace fileaccesstext

FileAccess::~FileAccess()
{
    closeHandle();
}

bool FileAccess::close()
{
    return closeHandle();
}

bool FileAccess::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

} // namespace quenfar
