// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/fileaccess.h"

#include <QByteArray>

// A character file held in memory, for the fuzz targets and the property tests, without touching
// the disk. It behaves as a regular file does (a read past the end comes up short, a write past the
// end lengthens the file) and aborts on misuse the core must never commit: any call while the file
// is closed, a second open, and any write through a file opened for reading.
class MemoryFileAccess : public quenfar::FileAccess {
public:
    explicit MemoryFileAccess(QByteArray &bytes) : m_bytes(bytes) {}

    bool open(const QString &path, Mode mode) override;
    bool identify(quenfar::FileIdentity &identity) override;
    // The path names the file held here as long as it is open.
    bool identifyPath(const QString &path, quenfar::FileIdentity &identity) override;
    qint64 size() override;
    bool readAt(qint64 offset, char *data, qint64 length) override;
    bool writeAt(qint64 offset, const char *data, qint64 length) override;
    bool truncate(qint64 length) override;
    bool sync() override;
    bool close() override;

    bool isOpen() const { return m_open; }
    int writeCount() const { return m_writes; }

private:
    void requireOpen(const char *operation) const;

    QByteArray &m_bytes;
    bool m_open = false;
    Mode m_mode = Mode::ReadOnly;
    int m_writes = 0;
};
