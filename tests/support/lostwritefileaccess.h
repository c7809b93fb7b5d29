// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/fileaccess.h"

// The real file access with one fault of a FAT file system mounted through FUSE: a write that
// follows a read through the same open file is dropped, and the write and the sync still report
// success. Every other call is the real file's.
class LostWriteFileAccess : public quenfar::FileAccess {
public:
    bool open(const QString &path, Mode mode) override;
    bool readAt(qint64 offset, char *data, qint64 length) override;
    bool writeAt(qint64 offset, const char *data, qint64 length) override;

    // The writes dropped so far.
    int lostWrites() const { return m_lost; }

private:
    bool m_readSinceOpen = false;
    int m_lost = 0;
};
