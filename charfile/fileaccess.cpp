// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/fileaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quenfar {

namespace {

// The context the messages below are translated in.
struct FileAccessText {
    Q_DECLARE_TR_FUNCTIONS(FileAccess)
};

QString noSuchFile()
{
    return FileAccessText::tr("The file does not exist.");
}

QString aFolder()
{
    return FileAccessText::tr("This is a folder, not a character file.");
}

QString notRegular()
{
    return FileAccessText::tr("This is not a regular file.");
}

QString endedEarly()
{
    return FileAccessText::tr("The file ended before all its bytes could be read.");
}

QString writtenInPart()
{
    return FileAccessText::tr("Only part of the character could be written.");
}

#ifdef Q_OS_WIN

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

QString systemReason(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                                : FileAccessText::tr("Windows error %1").arg(error);
    LocalFree(text);
    return reason;
}

OVERLAPPED at(qint64 offset)
{
    OVERLAPPED place{};
    place.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(quint64(offset) >> 32);
    return place;
}

#else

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

#endif

} // namespace

FileAccess::~FileAccess()
{
    closeHandle();
}

bool FileAccess::close()
{
    return closeHandle();
}

bool FileAccess::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

#ifdef Q_OS_WIN

bool FileAccess::failWithSystemReason()
{
    return fail(systemReason(GetLastError()));
}

bool FileAccess::open(const QString &path, Mode mode)
{
    closeHandle();
    const QString native = QDir::toNativeSeparators(path);
    const DWORD access = GENERIC_READ | (mode == Mode::ReadWrite ? GENERIC_WRITE : 0);
    // Shared as widely as possible: the game may have the file open while the editor works on it.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return fail(noSuchFile());
        const DWORD attributes =
            GetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(aFolder());
        return fail(systemReason(error));
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return fail(notRegular());
    }
    m_handle = handle;
    return true;
}

bool FileAccess::identify(FileIdentity &identity)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handleOf(m_handle), &information))
        return failWithSystemReason();
    identity.device = information.dwVolumeSerialNumber;
    identity.file = quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

bool FileAccess::identifyPath(const QString &path, FileIdentity &identity)
{
    // Opened for neither reading nor writing, which the file's sharing never refuses; a folder
    // needs the backup flag to be opened at all.
    const QString native = QDir::toNativeSeparators(path);
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return fail(systemReason(error));
        identity = {};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known)
        return fail(systemReason(error));
    identity.device = information.dwVolumeSerialNumber;
    identity.file = quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

bool FileAccess::truncate(qint64 length)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(handleOf(m_handle), FileEndOfFileInfo, &end, sizeof end)
               ? true
               : failWithSystemReason();
}

qint64 FileAccess::size()
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(handleOf(m_handle), &bytes)) {
        failWithSystemReason();
        return -1;
    }
    return bytes.QuadPart;
}

bool FileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        OVERLAPPED place = at(offset + done);
        DWORD read = 0;
        const DWORD wanted = DWORD(std::min<qint64>(length - done, 1 << 30));
        if (!ReadFile(handleOf(m_handle), data + done, wanted, &read, &place)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return fail(endedEarly());
            return failWithSystemReason();
        }
        if (read == 0)
            return fail(endedEarly());
        done += read;
    }
    return true;
}

bool FileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        OVERLAPPED place = at(offset + done);
        DWORD written = 0;
        const DWORD wanted = DWORD(std::min<qint64>(length - done, 1 << 30));
        if (!WriteFile(handleOf(m_handle), data + done, wanted, &written, &place))
            return failWithSystemReason();
        if (written == 0)
            return fail(writtenInPart());
        done += written;
    }
    return true;
}

bool FileAccess::sync()
{
    return FlushFileBuffers(handleOf(m_handle)) ? true : failWithSystemReason();
}

bool FileAccess::closeHandle()
{
    if (!m_handle)
        return true;
    const bool closed = CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
    return closed ? true : failWithSystemReason();
}

#else

bool FileAccess::failWithSystemReason()
{
    return fail(systemReason(errno));
}

bool FileAccess::open(const QString &path, Mode mode)
{
    closeHandle();
    // A name the file system's encoding (UTF-8) cannot hold, or one cut short by a zero character,
    // would open some other file.
    if (!path.isValidUtf16())
        return fail(systemReason(EILSEQ));
    const QByteArray name = QFile::encodeName(path);
    if (name.contains('\0'))
        return fail(systemReason(EINVAL));

    // Looked at before it is opened: opening a device can do something of its own (rewind a tape,
    // hang up a line).
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return failWithSystemReason();
        return fail(nameNotInSystemEncoding(path) ? systemReason(EILSEQ) : noSuchFile());
    }
    if (S_ISDIR(status.st_mode))
        return fail(aFolder());
    if (!S_ISREG(status.st_mode))
        return fail(notRegular());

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
    // What was opened is what counts, whatever the path named a moment before.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fcntl(fd, F_SETFL, flags) != 0) {
        const int error = errno;
        const bool folder = S_ISDIR(status.st_mode);
        const bool regular = S_ISREG(status.st_mode);
        ::close(fd);
        return fail(folder ? aFolder() : regular ? systemReason(error) : notRegular());
    }
    m_fd = fd;
    return true;
}

bool FileAccess::identify(FileIdentity &identity)
{
    struct stat status;
    if (::fstat(m_fd, &status) != 0)
        return failWithSystemReason();
    identity.device = quint64(status.st_dev);
    identity.file = quint64(status.st_ino);
    return true;
}

bool FileAccess::identifyPath(const QString &path, FileIdentity &identity)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno != ENOENT)
            return failWithSystemReason();
        identity = {};
        return true;
    }
    identity.device = quint64(status.st_dev);
    identity.file = quint64(status.st_ino);
    return true;
}

bool FileAccess::truncate(qint64 length)
{
    int result;
    do {
        result = ::ftruncate(m_fd, off_t(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? true : failWithSystemReason();
}

qint64 FileAccess::size()
{
    struct stat status;
    if (::fstat(m_fd, &status) != 0) {
        failWithSystemReason();
        return -1;
    }
    return qint64(status.st_size);
}

bool FileAccess::readAt(qint64 offset, char *data, qint64 length)
{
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

bool FileAccess::closeHandle()
{
    if (m_fd < 0)
        return true;
    const int result = ::close(m_fd);
    m_fd = -1;
    // An interrupted close has still closed the file, and must not be repeated: the number may
    // already belong to another file.
    return result == 0 || errno == EINTR ? true : failWithSystemReason();
}

#endif

} // namespace quenfar
