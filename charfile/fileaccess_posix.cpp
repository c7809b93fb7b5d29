// SPDX-License-Identifier: GPL-3.0-or-later
// The file access on POSIX systems, through descriptors: the one built and tested here, on Linux.
#include "charfile/fileaccess.h"
#include "charfile/fileaccesstext.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace quenfar {

using namespace fileaccesstext;

namespace {

QString systemReason(int error)
{
    return qt_error_string(error);
}

// A name whose bytes are not valid in the system's encoding (such as a 0xFF byte in UTF-8) comes to
// the program with a replacement character in their place, and so names nothing. Its folder then
// holds a file whose name reads the same but whose bytes differ. (Qt's own folder listing leaves
// such names out, so the folder is read here.)
bool nameNotInSystemEncoding(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QChar::ReplacementCharacter))
        return false;
    DIR *folder = ::opendir(QFile::encodeName(info.path()).constData());
    if (!folder)
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    bool found = false;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray bytes(entry->d_name);
        if (bytes != encoded && QFile::decodeName(bytes) == name) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

FileIdentity identityOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

// Why the path names no regular file, looked at without opening it: opening a device can do
// something of its own (rewind a tape, hang up a line). None where it names one.
std::optional<QString> noRegularFileAt(const QByteArray &name, const QString &path)
{
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return systemReason(errno);
        return nameNotInSystemEncoding(path) ? systemReason(EILSEQ) : noSuchFile();
    }
    if (S_ISDIR(status.st_mode))
        return aFolder();
    if (!S_ISREG(status.st_mode))
        return notRegular();
    return std::nullopt;
}

// Why the opened file cannot be used, looked at as opened, whatever the path named a moment
// before: not a regular file, or one that cannot be made to block again. None, with its status,
// where it can.
std::optional<QString> unusableOpened(int fd, int flags, struct stat &status)
{
    const bool looked = ::fstat(fd, &status) == 0;
    if (looked && S_ISREG(status.st_mode) && ::fcntl(fd, F_SETFL, flags) == 0)
        return std::nullopt;
    const int error = errno;
    if (looked && S_ISDIR(status.st_mode))
        return aFolder();
    if (looked && !S_ISREG(status.st_mode))
        return notRegular();
    return systemReason(error);
}

} // namespace

bool FileAccess::failWithSystemReason()
{
    return fail(systemReason(errno));
}

bool FileAccess::open(const QString &path, Mode mode)
{
    closeHandle();
    // The path opened last passed the checks below and has its encoded name already.
    const bool openedBefore = !m_name.isEmpty() && path == m_path;
    // A name the file system's encoding (UTF-8) cannot hold, or one cut short by a zero character,
    // would open some other file.
    if (!openedBefore && !path.isValidUtf16())
        return fail(systemReason(EILSEQ));
    const QByteArray name = openedBefore ? m_name : QFile::encodeName(path);
    if (name.contains('\0'))
        return fail(systemReason(EINVAL));
    // A path just seen naming the regular file this access had open has been looked at.
    const bool justSeen = mode == Mode::ReadAgain && name == m_nameJustSeen;
    m_nameJustSeen.clear();
    if (!justSeen) {
        if (const std::optional<QString> why = noRegularFileAt(name, path))
            return fail(*why);
    }

    // Without blocking, in case a pipe has taken the file's place since it was looked at.
    const int flags = (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return fail(noSuchFile());
        if (errno == EISDIR)
            return fail(aFolder());
        return failWithSystemReason();
    }
    struct stat status;
    if (const std::optional<QString> why = unusableOpened(fd, flags, status)) {
        ::close(fd);
        return fail(*why);
    }
    m_fd = fd;
    m_path = path;
    m_name = name;
    m_identity = identityOf(status);
    m_lengthJustSeen = qint64(status.st_size);
    return true;
}

bool FileAccess::identify(FileIdentity &identity)
{
    if (m_fd < 0)
        return fail(systemReason(EBADF));
    identity = m_identity;
    return true;
}

bool FileAccess::identifyPath(const QString &path, FileIdentity &identity)
{
    m_lengthJustSeen = -1;
    m_nameJustSeen.clear();
    const QByteArray name = path == m_path ? m_name : QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return failWithSystemReason();
        identity = {};
        return true;
    }
    identity = identityOf(status);
    // The path names the opened file, so this look has its length too.
    if (m_fd >= 0 && identity == m_identity) {
        m_lengthJustSeen = qint64(status.st_size);
        m_nameJustSeen = name;
    }
    return true;
}

bool FileAccess::truncate(qint64 length)
{
    forgetTheLastLook();
    int result;
    do {
        result = ::ftruncate(m_fd, off_t(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? true : failWithSystemReason();
}

qint64 FileAccess::size()
{
    if (m_fd >= 0 && m_lengthJustSeen >= 0)
        return std::exchange(m_lengthJustSeen, -1);
    struct stat status;
    if (::fstat(m_fd, &status) != 0) {
        failWithSystemReason();
        return -1;
    }
    return qint64(status.st_size);
}

bool FileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    forgetTheLastLook();
    for (qint64 done = 0; done < length;) {
        const ssize_t read =
            ::pread(m_fd, data + done, size_t(length - done), off_t(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return failWithSystemReason();
        if (read == 0)
            return fail(endedEarly());
        done += read;
    }
    return true;
}

bool FileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    // A write that stops part way, as on a full disk, comes back short without a reason; writing
    // the rest makes the system say why it stopped.
    forgetTheLastLook();
    for (qint64 done = 0; done < length;) {
        const ssize_t written =
            ::pwrite(m_fd, data + done, size_t(length - done), off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failWithSystemReason();
        if (written == 0)
            return fail(writtenInPart());
        done += written;
    }
    return true;
}

bool FileAccess::sync()
{
    forgetTheLastLook();
    int result;
    do {
#ifdef Q_OS_LINUX
        // The data alone: a save never changes the file's length.
        result = ::fdatasync(m_fd);
#else
        result = ::fsync(m_fd);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0 ? true : failWithSystemReason();
}

void FileAccess::forgetTheLastLook()
{
    m_lengthJustSeen = -1;
    m_nameJustSeen.clear();
}

bool FileAccess::closeHandle()
{
    m_lengthJustSeen = -1;
    if (m_fd < 0)
        return true;
    const int result = ::close(m_fd);
    m_fd = -1;
    // An interrupted close has still closed the file, and must not be repeated: the number may
    // already belong to another file.
    return result == 0 || errno == EINTR ? true : failWithSystemReason();
}

} // namespace quenfar
