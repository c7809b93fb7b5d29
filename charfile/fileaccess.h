// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quenfar {

// Which file an opened file is, whatever path it was reached by: the device and file number on
// POSIX, the volume serial number and file ID on Windows. A file renamed over the path of another
// has an identity of its own; a file written in place keeps its identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 file = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Byte-level access to one character file: every read and write the loads, saves and roster listing
// make goes through here, so a test can make any single call fail. Each call reports failure with a
// reason in errorString(), the system's own where the system gave one; a short read or write counts
// as a failure.
class FileAccess {
public:
    enum class Mode {
        ReadOnly,
        ReadWrite,
        // Read-only, afresh, the file just seen at the path: where the access's last look found the
        // path naming the file it had open, with nothing asked since but that file's length and
        // its close, that look is the one made before opening.
        ReadAgain,
    };

    FileAccess() = default;
    virtual ~FileAccess();
    FileAccess(const FileAccess &) = delete;
    FileAccess &operator=(const FileAccess &) = delete;

    // Opens an existing regular file; never creates one, and refuses directories, pipes and devices
    // (reading a pipe would block).
    virtual bool open(const QString &path, Mode mode);
    // Which file was opened. It stays the same while the file is open, so on POSIX systems the
    // open's own look at the file answers it.
    virtual bool identify(FileIdentity &identity);
    // Which file the path names now, without opening it for reading or writing: compared with the
    // opened file's identity, it tells whether the file was renamed away or replaced. A path that
    // names nothing has the identity 0, 0, which no file has.
    virtual bool identifyPath(const QString &path, FileIdentity &identity);
    // The opened file's length. On POSIX systems, asked right after a look that saw it (the open,
    // or the path found naming the opened file), with no other call between, it is that look's:
    // the system is asked once for both.
    virtual qint64 size();
    virtual bool readAt(qint64 offset, char *data, qint64 length);
    virtual bool writeAt(qint64 offset, const char *data, qint64 length);
    // Cuts the file to the length, as when a write made it longer than it should be.
    virtual bool truncate(qint64 length);
    // Waits until what was written has reached the device.
    virtual bool sync();
    // Closes the file; false when the system reports that the file's data may be lost. The file is
    // closed either way.
    virtual bool close();

    QString errorString() const { return m_error; }

protected:
    bool fail(const QString &reason);

private:
    bool failWithSystemReason();
    bool closeHandle();
#ifndef Q_OS_WIN
    void forgetTheLastLook();
#endif

    // The open file as the system knows it (fileaccess_windows.cpp, fileaccess_posix.cpp).
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
    // The path last opened, as given and in the system's encoding, and which file it opened.
    QString m_path;
    QByteArray m_name;
    FileIdentity m_identity;
    // What the last look at the opened file found, for the calls right after it: its length for a
    // size(), -1 once anything else was asked; and the path found naming it, in the system's
    // encoding, for an open to read it again, empty once anything but its length and its close
    // was asked.
    qint64 m_lengthJustSeen = -1;
    QByteArray m_nameJustSeen;
#endif
    QString m_error;
};

// Closes an opened file access however the function that opened it returns, unless it was closed
// on purpose before.
class CloseOnExit {
public:
    explicit CloseOnExit(FileAccess &file) : m_file(file) {}
    ~CloseOnExit()
    {
        if (m_open)
            m_file.close();
    }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

    // Closes the file now, for a caller that needs to know whether the close succeeded.
    bool closeNow()
    {
        m_open = false;
        return m_file.close();
    }

private:
    FileAccess &m_file;
    bool m_open = true;
};

} // namespace quenfar
