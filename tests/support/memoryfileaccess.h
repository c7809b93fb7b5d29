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
    // For a test that renames another file over the path: `fileAtPath` is the number of the file
    // the path names, a new number for each file renamed over it. Reads and writes still reach
    // `bytes`, whichever file the path names.
    MemoryFileAccess(QByteArray &bytes, const quint64 &fileAtPath)
        : m_bytes(bytes), m_fileAtPath(&fileAtPath)
    {
    }

    bool open(const QString &path, Mode mode) override;
    // The file opened, by the number it had when it was opened.
    bool identify(quenfar::FileIdentity &identity) override;
    // The path the file was opened by names the file numbered `fileAtPath` now; any other path
    // names nothing, as on a disk that holds this one file.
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

    static constexpr quint64 OnlyFile = 1;

    QByteArray &m_bytes;
    const quint64 *m_fileAtPath = &OnlyFile;
    QString m_path;
    quint64 m_openedFile = 0;
    bool m_open = false;
    Mode m_mode = Mode::ReadOnly;
    int m_writes = 0;
};
