// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/faultyfileaccess.h"

#include <cerrno>
#include <cstring>

// Each override first asks fails(), which logs the call and decides whether it is the chosen one.
// A chosen call returns the EIO text through fail(), otherwise the call goes on to the real file.
// Two overrides differ: a torn write and a close reach the real file even when they are to fail.
// Counts run over the object's whole life, across reopenings, so a test picks its call number with
// earlier calls in mind.
QString FaultyFileAccess::reason()
{
    return QString::fromLocal8Bit(std::strerror(EIO));
}

void FaultyFileAccess::failAt(Operation operation, int call, Style style)
{
    m_failing = operation;
    m_failingCall = call;
    m_style = style;
}

void FaultyFileAccess::failAtCall(int call)
{
    // With no operation set, fails() counts calls of all kinds together.
    m_failing.reset();
    m_failingCall = call;
    m_style = Style::Refuse;
}

bool FaultyFileAccess::fails(Operation operation)
{
    // Logged before the comparison, so a call counts itself: after failAt(Operation::Write, 2) the
    // second write fails and the third goes through. A failing call of 0 matches nothing.
    m_calls.append(operation);
    if (!m_failing)
        return m_calls.size() == m_failingCall;
    return operation == *m_failing && m_calls.count(operation) == m_failingCall;
}

bool FaultyFileAccess::open(const QString &path, Mode mode)
{
    return fails(Operation::Open) ? fail(reason()) : FileAccess::open(path, mode);
}

bool FaultyFileAccess::identify(quenfar::FileIdentity &identity)
{
    return fails(Operation::Identify) ? fail(reason()) : FileAccess::identify(identity);
}

bool FaultyFileAccess::identifyPath(const QString &path, quenfar::FileIdentity &identity)
{
    return fails(Operation::IdentifyPath) ? fail(reason())
                                          : FileAccess::identifyPath(path, identity);
}

qint64 FaultyFileAccess::size()
{
    if (fails(Operation::Size)) {
        fail(reason());
        return -1;
    }
    return FileAccess::size();
}

bool FaultyFileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    return fails(Operation::Read) ? fail(reason()) : FileAccess::readAt(offset, data, length);
}

bool FaultyFileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    if (!fails(Operation::Write))
        return FileAccess::writeAt(offset, data, length);
    // Half is rounded down, so 5 bytes leave 2 in the file.
    if (m_style == Style::Torn)
        FileAccess::writeAt(offset, data, length / 2);
    return fail(reason());
}

bool FaultyFileAccess::truncate(qint64 length)
{
    return fails(Operation::Truncate) ? fail(reason()) : FileAccess::truncate(length);
}

bool FaultyFileAccess::sync()
{
    return fails(Operation::Sync) ? fail(reason()) : FileAccess::sync();
}

bool FaultyFileAccess::close()
{
    const bool closed = FileAccess::close();
    return fails(Operation::Close) ? fail(reason()) : closed;
}
