// SPDX-License-Identifier: GPL-3.0-or-later
// The file access on Windows, through the Win32 file calls. Only a Windows build compiles this
// file, and none is made here: the project is built and tested on Debian 12 alone.
#include "charfile/fileaccess.h"
#include "charfile/fileaccesstext.h"

#include <QDir>

#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quenfar {

using namespace fileaccesstext;

namespace {

// FileAccess keeps its handle as a plain void pointer, so the header needs no Windows header; this
// turns it back for each system call.
HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// Takes the error code as an argument, so a caller can save it before another system call replaces
// it.
QString systemReason(DWORD error)
{
    wchar_t *text = nullptr;
    // With the allocate flag the system makes the buffer itself and stores its address in text,
    // hence the cast of a pointer to a pointer. Placeholders such as %1 in a message stay as they
    // are, because no arguments are passed to fill them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // System messages end in a line break, which the trimming removes. A length of 0 means the
    // system has no text for the code, and text is then still null.
    QString reason = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                                : FileAccessText::tr("Windows error %1").arg(error);
    LocalFree(text);
    return reason;
}

// Splits a 64-bit offset into the two 32-bit halves that the read and write calls take:
// 0x100000005 becomes Offset 5 and OffsetHigh 1.
OVERLAPPED at(qint64 offset)
{
    OVERLAPPED place{};
    place.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(quint64(offset) >> 32);
    return place;
}

} // namespace

// Call it straight after the failed system call, since any other call may replace the thread's
// last error.
bool FileAccess::failWithSystemReason()
{
    return fail(systemReason(GetLastError()));
}

// A file opened before is closed first, so one object holds at most one handle. m_handle is set
// only once every check has passed; after a failure nothing is open.
bool FileAccess::open(const QString &path, Mode mode)
{
    closeHandle();
    const QString native = QDir::toNativeSeparators(path);
    // ReadAgain opens just as ReadOnly does here, as this system's code keeps no earlier look at
    // the file.
    const DWORD access = GENERIC_READ | (mode == Mode::ReadWrite ? GENERIC_WRITE : 0);
    // Shared as widely as possible: the game may have the file open while the editor works on it.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved now, because the attribute query below sets a last error of its own.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return fail(noSuchFile());
        // Opening a folder without the backup flag fails with a plain refusal of access, so the
        // attributes are asked to give the clearer reason.
        const DWORD attributes =
            GetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(aFolder());
        return fail(systemReason(error));
    }
    // Pipes and character devices such as the console can be opened by path too; only a disk file
    // goes on.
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
    // The file's number comes in two 32-bit halves. The high one is widened before the shift,
    // which would otherwise push out all its bits: high 1 and low 2 give 0x100000002.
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
        // Nothing at the path is an answer, not a failure: the identity becomes 0, 0 and the call
        // succeeds.
        identity = {};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    // Read before the handle is closed, since closing may change the last error. It matters only
    // where the query failed.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known)
        return fail(systemReason(error));
    // Built exactly as identify() builds it, or the two identities could not be compared.
    identity.device = information.dwVolumeSerialNumber;
    identity.file = quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

// Sets the end of the file through the handle without moving a file pointer. It needs a file
// opened with ReadWrite.
bool FileAccess::truncate(qint64 length)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(handleOf(m_handle), FileEndOfFileInfo, &end, sizeof end)
               ? true
               : failWithSystemReason();
}

// Returns -1 on failure, with the reason kept for errorString(); 0 is the length of an empty file.
qint64 FileAccess::size()
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(handleOf(m_handle), &bytes)) {
        failWithSystemReason();
        return -1;
    }
    return bytes.QuadPart;
}

// Reads at an explicit offset, so no call depends on where an earlier one stopped. It loops until
// the whole length is there; a length of 0 succeeds without asking the system. After a failure the
// buffer may be partly filled.
bool FileAccess::readAt(qint64 offset, char *data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        OVERLAPPED place = at(offset + done);
        DWORD read = 0;
        // One call takes a 32-bit count, so each asks for at most 1 GiB. Uncapped, a remainder of
        // exactly 4 GiB would turn into 0 and look like the end of the file.
        const DWORD wanted = DWORD(std::min<qint64>(length - done, 1 << 30));
        if (!ReadFile(handleOf(m_handle), data + done, wanted, &read, &place)) {
            // A read that starts at or past the end fails with this error when it is given an
            // offset, so it gets the same message as a read of 0 bytes.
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

// The counterpart of readAt(), with the same cap for each call. A failure part way leaves the
// bytes already written in the file.
bool FileAccess::writeAt(qint64 offset, const char *data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        OVERLAPPED place = at(offset + done);
        DWORD written = 0;
        const DWORD wanted = DWORD(std::min<qint64>(length - done, 1 << 30));
        if (!WriteFile(handleOf(m_handle), data + done, wanted, &written, &place))
            return failWithSystemReason();
        // Success with nothing written would repeat the same call for ever, so it ends the loop as
        // a failure.
        if (written == 0)
            return fail(writtenInPart());
        done += written;
    }
    return true;
}

// The system flushes only a handle opened for writing, so this needs ReadWrite.
bool FileAccess::sync()
{
    return FlushFileBuffers(handleOf(m_handle)) ? true : failWithSystemReason();
}

// Does nothing where no file is open, so close() followed by the destructor closes the handle
// once.
bool FileAccess::closeHandle()
{
    if (!m_handle)
        return true;
    const bool closed = CloseHandle(handleOf(m_handle));
    // Forgotten even when the close failed, so that the same handle value is never closed twice.
    m_handle = nullptr;
    return closed ? true : failWithSystemReason();
}

} // namespace quenfar
