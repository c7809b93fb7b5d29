// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/lostwritefileaccess.h"

// A successful read sets a flag that makes later writes vanish while reporting success, until
// open() clears it; writes before that read reach the real file.
bool LostWriteFileAccess::open(const QString &path, Mode mode)
{
    m_readSinceOpen = false;
    return FileAccess::open(path, mode);
}

bool LostWriteFileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    const bool read = FileAccess::readAt(offset, data, length);
    m_readSinceOpen = m_readSinceOpen || read;
    return read;
}

bool LostWriteFileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    // Negative arguments still get the base class's own answer.
    if (!m_readSinceOpen || offset < 0 || length < 0)
        return FileAccess::writeAt(offset, data, length);
    ++m_lost;
    return true;
}
