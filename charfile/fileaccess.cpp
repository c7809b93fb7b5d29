// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileaccess.h"

#include <QFileInfo>

namespace quenfar {

FileAccess::~FileAccess() = default;

bool FileAccess::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool FileAccess::open(const QString &path, Mode mode)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("The file does not exist."));
    if (info.isDir())
        return fail(QStringLiteral("This is a folder, not a character file."));
    if (!info.isFile())
        return fail(QStringLiteral("This is not a regular file."));

    m_file.setFileName(path);
    QIODevice::OpenMode flags = QIODevice::ExistingOnly | QIODevice::Unbuffered;
    flags |= mode == Mode::ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!m_file.open(flags))
        return fail(m_file.errorString());
    if (m_file.isSequential()) {
        m_file.close();
        return fail(QStringLiteral("This is not a regular file."));
    }
    return true;
}

qint64 FileAccess::size()
{
    const qint64 bytes = m_file.size();
    if (bytes < 0)
        fail(m_file.errorString());
    return bytes;
}

bool FileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    if (!m_file.seek(offset))
        return fail(m_file.errorString());
    const qint64 read = m_file.read(data, length);
    if (read < 0)
        return fail(m_file.errorString());
    if (read != length)
        return fail(QStringLiteral("The file ended before all its bytes could be read."));
    return true;
}

bool FileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    if (!m_file.seek(offset))
        return fail(m_file.errorString());
    // A write that stops part way, as on a full disk, comes back short without a reason; writing
    // the rest makes the system say why it stopped.
    for (qint64 done = 0; done < length;) {
        const qint64 written = m_file.write(data + done, length - done);
        if (written < 0)
            return fail(m_file.errorString());
        if (written == 0)
            return fail(QStringLiteral("Only part of the character could be written."));
        done += written;
    }
    return true;
}

bool FileAccess::flush()
{
    if (!m_file.flush())
        return fail(m_file.errorString());
    return true;
}

void FileAccess::close()
{
    m_file.close();
}

} // namespace quenfar
