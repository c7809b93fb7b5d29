// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

namespace quenfar {

// Byte-level access to one character file: every read and write the loads, saves and roster listing
// make goes through here, so a test can make any single call fail. Each call reports failure with a
// reason in errorString(); a short read or write counts as a failure.
class FileAccess {
public:
    enum class Mode { ReadOnly, ReadWrite };

    virtual ~FileAccess();

    // Opens an existing regular file; never creates one, and refuses directories, pipes and devices
    // (reading a pipe would block).
    virtual bool open(const QString &path, Mode mode);
    virtual qint64 size();
    virtual bool readAt(qint64 offset, char *data, qint64 length);
    virtual bool writeAt(qint64 offset, const char *data, qint64 length);
    virtual bool flush();
    virtual void close();

    QString errorString() const { return m_error; }

protected:
    bool fail(const QString &reason);

private:
    QFile m_file;
    QString m_error;
};

// Closes an opened file access however the function that opened it returns.
class CloseOnExit {
public:
    explicit CloseOnExit(FileAccess &file) : m_file(file) {}
    ~CloseOnExit() { m_file.close(); }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

private:
    FileAccess &m_file;
};

} // namespace quenfar
