// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/memoryfileaccess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Serves file calls from a byte array the caller owns, which must outlive this object. Misuse,
// such as a call while closed, aborts the process, while a bad range returns an ordinary failure.
// open() notes the path and the number of the file there, so comparing identify() with
// identifyPath() reveals a later rename.
void MemoryFileAccess::requireOpen(const char *operation) const
{
    if (!m_open) {
        std::fprintf(stderr, "%s on a closed file\n", operation);
        std::abort();
    }
}

bool MemoryFileAccess::open(const QString &path, Mode mode)
{
    if (m_open) {
        std::fprintf(stderr, "open of a file that is already open\n");
        std::abort();
    }
    m_open = true;
    m_mode = mode;
    m_path = path;
    // Copied, not referenced: if the number at the path goes from 1 to 2 afterwards, identify()
    // still gives 1 and identifyPath() gives 2.
    m_openedFile = *m_fileAtPath;
    return true;
}

bool MemoryFileAccess::identify(quenfar::FileIdentity &identity)
{
    requireOpen("identify");
    identity = {1, m_openedFile};
    return true;
}

bool MemoryFileAccess::identifyPath(const QString &path, quenfar::FileIdentity &identity)
{
    requireOpen("identify the path");
    // Compared as text, so another spelling of the same path gets the empty identity, still with
    // success.
    if (path == m_path)
        identity = {1, *m_fileAtPath};
    else
        identity = {};
    return true;
}

qint64 MemoryFileAccess::size()
{
    requireOpen("size");
    return m_bytes.size();
}

bool MemoryFileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    requireOpen("read");
    if (offset < 0 || length < 0)
        return fail(QStringLiteral("Invalid argument"));
    // Subtracting after the offset check avoids an overflowing sum. Of 10 bytes, 3 at offset 8
    // fail, and 0 at offset 10 succeed.
    if (offset > m_bytes.size() || length > m_bytes.size() - offset)
        return fail(QStringLiteral("The file ended before all its bytes could be read."));
    std::memcpy(data, m_bytes.constData() + offset, size_t(length));
    return true;
}

bool MemoryFileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    requireOpen("write");
    if (m_mode != Mode::ReadWrite) {
        std::fprintf(stderr, "write through a file opened for reading\n");
        std::abort();
    }
    if (offset < 0 || length < 0)
        return fail(QStringLiteral("Invalid argument"));
    ++m_writes;
    // A gap is filled with zeros: 4 bytes written at 12 into a file of 10 make it 16 long, with
    // bytes 10 and 11 zero.
    if (offset + length > m_bytes.size())
        m_bytes.resize(offset + length, '\0');
    std::memcpy(m_bytes.data() + offset, data, size_t(length));
    return true;
}

bool MemoryFileAccess::truncate(qint64 length)
{
    requireOpen("truncate");
    if (m_mode != Mode::ReadWrite) {
        std::fprintf(stderr, "truncate through a file opened for reading\n");
        std::abort();
    }
    if (length < 0)
        return fail(QStringLiteral("Invalid argument"));
    m_bytes.resize(length, '\0');
    return true;
}

bool MemoryFileAccess::sync()
{
    requireOpen("sync");
    return true;
}

bool MemoryFileAccess::close()
{
    requireOpen("close");
    m_open = false;
    return true;
}
