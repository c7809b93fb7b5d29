// SPDX-License-Identifier: GPL-3.0-or-later
// Loads and saves against the fewest system calls that read or write the same bytes (on the disk,
// on a tmpfs, and in a file of 1 MiB), the save's guard against the same save given nothing to
// compare, and the roster listing against a raw read of the roster.
#include "bench/benchfixtures.h"
#include "bench/benchsupport.h"

#include "charfile/characterfile.h"
#include "charfile/gamelayout.h"
#include "charfile/roster.h"

#include <QFile>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace quenfar;

namespace bench {

namespace {

qint64 characterStart(const CharacterLocation &location)
{
    const GameInfo &game = gameInfo(location.kind);
    return game.isRoster() ? qint64(location.recordNumber - 1) * game.recordSize : 0;
}

// Opens the file, reads `bytes.size()` bytes at `start` into it and closes it again: the least a
// load can do. False, with the system's reason in errno, when that fails.
bool readSpan(const QByteArray &path, qint64 start, QByteArray &bytes)
{
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool read = ::pread(file, bytes.data(), size_t(bytes.size()), start) == bytes.size();
    const int error = errno;
    ::close(file);
    errno = error;
    return read;
}

// The least a save can do: open the file, write the bytes, wait until they have reached the
// device (as a save does before it reports success) and close it.
bool writeSpan(const QByteArray &path, qint64 start, const QByteArray &bytes)
{
    const int file = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written =
        ::pwrite(file, bytes.constData(), size_t(bytes.size()), start) == bytes.size() &&
        ::fdatasync(file) == 0;
    const int error = errno;
    ::close(file);
    errno = error;
    return written;
}

// --- Loads and saves -------------------------------------------------------------------------

void loadBenchmark(benchmark::State &state, CharacterLocation location)
{
    for (auto _ : state) {
        const LoadResult result = loadCharacter(location);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
        CharacterSheet sheet = sheetFromLoad(result);
        benchmark::DoNotOptimize(sheet);
    }
}

// The bytes the fields lie in, read with the fewest system calls.
void rawReadBenchmark(benchmark::State &state, CharacterLocation location)
{
    const qint64 start = characterStart(location);
    QByteArray bytes(layoutOf(location.kind).span, '\0');
    const QByteArray path = QFile::encodeName(location.path);
    for (auto _ : state) {
        if (!readSpan(path, start, bytes)) {
            skip(state, qt_error_string(errno));
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The player's own locale reads the numbers, as the editor window saves; given the C locale
// instead, it shows what the locale's number reading costs.
void saveBenchmark(benchmark::State &state, CharacterLocation location, QLocale locale)
{
    const CharacterSheet sheet = sampleSheet(location.kind);
    for (auto _ : state) {
        const SaveResult result = saveCharacter(location, sheet, locale);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
    }
}

// The bytes the fields lie in, as they are, written back with the fewest system calls.
void rawWriteBenchmark(benchmark::State &state, CharacterLocation location)
{
    const qint64 start = characterStart(location);
    QByteArray bytes(layoutOf(location.kind).span, '\0');
    const QByteArray path = QFile::encodeName(location.path);
    if (!readSpan(path, start, bytes)) {
        skip(state, qt_error_string(errno));
        return;
    }
    for (auto _ : state) {
        if (!writeSpan(path, start, bytes)) {
            skip(state, qt_error_string(errno));
            return;
        }
    }
}

// The same, then the bytes read back through a fresh open and compared, as every save ends: the
// least a save that confirms its bytes can do.
void rawWriteReadBackBenchmark(benchmark::State &state, CharacterLocation location)
{
    const qint64 start = characterStart(location);
    QByteArray bytes(layoutOf(location.kind).span, '\0');
    QByteArray kept(bytes.size(), '\0');
    const QByteArray path = QFile::encodeName(location.path);
    if (!readSpan(path, start, bytes)) {
        skip(state, qt_error_string(errno));
        return;
    }
    for (auto _ : state) {
        if (!writeSpan(path, start, bytes) || !readSpan(path, start, kept)) {
            skip(state, qt_error_string(errno));
            return;
        }
        if (kept != bytes) {
            skip(state, QStringLiteral("the bytes read back differ"));
            return;
        }
    }
}

// Times the check that ends every save: once the write, the sync and the close are done, the
// character's bytes read back through a fresh open, compared and closed.
class ReadBackTimer : public FileAccess {
public:
    bool open(const QString &path, Mode mode) override
    {
        if (m_closes == 1)
            m_started = Clock::now();
        return FileAccess::open(path, mode);
    }
    bool close() override
    {
        const bool closed = FileAccess::close();
        if (++m_closes == 2)
            m_seconds = secondsBetween(m_started, Clock::now());
        return closed;
    }

    void startSave() { m_closes = 0; }
    double seconds() const { return m_seconds; }

private:
    int m_closes = 0;
    Clock::time_point m_started;
    double m_seconds = 0;
};

void readBackBenchmark(benchmark::State &state, CharacterLocation location)
{
    const CharacterSheet sheet = sampleSheet(location.kind);
    ReadBackTimer file;
    for (auto _ : state) {
        file.startSave();
        const SaveResult result = saveCharacter(location, sheet, QLocale(), file);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
        state.SetIterationTime(file.seconds());
    }
}

// A load and a save of the character with their bounds, as "load/NAME" and "save/NAME".
void registerLoadAndSave(const QString &name, const CharacterLocation &location)
{
    add(QStringLiteral("load/%1").arg(name), loadBenchmark, location);
    add(QStringLiteral("load/%1/raw").arg(name), rawReadBenchmark, location);
    add(QStringLiteral("save/%1").arg(name), saveBenchmark, location, QLocale());
    add(QStringLiteral("save/%1/raw").arg(name), rawWriteBenchmark, location);
    add(QStringLiteral("save/%1/raw-read-back").arg(name), rawWriteReadBackBenchmark, location);
}

// --- The save's guard -----------------------------------------------------------------------

// The editor's file access without the wait for the device, which is most of a save's time and
// would hide what the guard costs.
class UnsyncedFileAccess : public FileAccess {
public:
    bool sync() override { return true; }
};

// A save given what the window expects on disk compares the character's bytes and asks the
// record of this program's own writes; one given nothing does neither. Both look at the path and
// the file's length before and after the write.
void guardBenchmark(benchmark::State &state, CharacterLocation location, bool guarded)
{
    const CharacterSheet sheet = sampleSheet(location.kind);
    UnsyncedFileAccess file;
    std::optional<CharacterOnDisk> expected = loadCharacter(location).onDisk();
    for (auto _ : state) {
        const SaveResult result =
            saveCharacter(location, sheet, QLocale(), file, guarded ? expected : std::nullopt);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
        expected = result.onDisk();
    }
}

// Times, in a save, how long passes from the end of the save's last look at the file (its length,
// after the path's identity) or from the end of its read of the character's bytes to the start of
// its write: another program's change in that window is not seen.
class RaceWindowAccess : public UnsyncedFileAccess {
public:
    explicit RaceWindowAccess(bool fromTheRead) : m_fromTheRead(fromTheRead) {}

    qint64 size() override
    {
        const qint64 length = FileAccess::size();
        m_lastLooked = Clock::now();
        return length;
    }
    bool readAt(qint64 offset, char *data, qint64 length) override
    {
        const bool read = FileAccess::readAt(offset, data, length);
        m_lastRead = Clock::now();
        return read;
    }
    bool writeAt(qint64 offset, const char *data, qint64 length) override
    {
        m_windowSeconds = secondsBetween(m_fromTheRead ? m_lastRead : m_lastLooked, Clock::now());
        return FileAccess::writeAt(offset, data, length);
    }

    double windowSeconds() const { return m_windowSeconds; }

private:
    bool m_fromTheRead;
    Clock::time_point m_lastLooked;
    Clock::time_point m_lastRead;
    double m_windowSeconds = 0;
};

void raceWindowBenchmark(benchmark::State &state, CharacterLocation location, bool fromTheRead)
{
    const CharacterSheet sheet = sampleSheet(location.kind);
    RaceWindowAccess file(fromTheRead);
    std::optional<CharacterOnDisk> expected = loadCharacter(location).onDisk();
    for (auto _ : state) {
        const SaveResult result = saveCharacter(location, sheet, QLocale(), file, expected);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
        expected = result.onDisk();
        state.SetIterationTime(file.windowSeconds());
    }
}

void registerGuard(const CharacterLocation &roster)
{
    add(QStringLiteral("save-unsynced/QF3/guarded"), guardBenchmark, roster, true);
    add(QStringLiteral("save-unsynced/QF3/unguarded"), guardBenchmark, roster, false);
    // A set number of saves: the windows are so short that a run timed by them would go on for
    // minutes.
    add(QStringLiteral("race-window/QF3/last-check"), raceWindowBenchmark, roster, false)
        ->UseManualTime()
        ->Iterations(2000);
    add(QStringLiteral("race-window/QF3/read-back"), raceWindowBenchmark, roster, true)
        ->UseManualTime()
        ->Iterations(2000);
}

// --- Roster listing ---------------------------------------------------------------------------

void listingBenchmark(benchmark::State &state, QString path, int records)
{
    for (auto _ : state) {
        const RosterListing listing = listRoster(path);
        if (!listing.ok || listing.names.size() != records) {
            skip(state, listing.ok ? QStringLiteral("wrong number of names") : listing.error);
            return;
        }
        benchmark::DoNotOptimize(listing.names.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
}

// The whole roster in one raw read; false, with the benchmark skipped, when it cannot be read.
bool readRoster(benchmark::State &state, const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        skip(state, file.errorString());
        return false;
    }
    bytes.resize(file.size());
    if (file.read(bytes.data(), bytes.size()) != bytes.size()) {
        skip(state, file.errorString());
        return false;
    }
    return true;
}

// The least a listing can do: read the bytes the names lie in, the whole roster, in one read.
void rawRosterReadBenchmark(benchmark::State &state, QString path, int records)
{
    for (auto _ : state) {
        QByteArray bytes;
        if (!readRoster(state, path, bytes))
            return;
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * records);
}

// The least that yields the same list: the raw read, then one string per record made the
// cheapest way Qt has, from the name bytes as Latin-1.
void rawRosterNamesBenchmark(benchmark::State &state, QString path, int records)
{
    const qsizetype recordSize = gameInfo(GameKind::QF3).recordSize;
    constexpr qsizetype NameArea = 15;
    for (auto _ : state) {
        QByteArray bytes;
        if (!readRoster(state, path, bytes))
            return;
        QStringList names;
        names.reserve(records);
        for (qsizetype record = 0; record < records; ++record) {
            const char *area = bytes.constData() + record * recordSize;
            names.append(QString::fromLatin1(area, qstrnlen(area, NameArea)));
        }
        benchmark::DoNotOptimize(names.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void registerRosterListing(const QString &folder)
{
    for (int records : RosterSizes) {
        const QString path = writeRoster(folder, records);
        add(QStringLiteral("roster/%1").arg(records), listingBenchmark, path, records);
        add(QStringLiteral("roster/%1/raw").arg(records), rawRosterReadBenchmark, path, records);
        add(QStringLiteral("roster/%1/raw-names").arg(records), rawRosterNamesBenchmark, path,
            records);
    }
}

} // namespace

void registerFileBenchmarks(const Folders &folders)
{
    for (const GameInfo &game : allGames()) {
        const CharacterLocation location = characterLocation(folders.disk, game.kind);
        const QString name = gameName(game.kind);
        registerLoadAndSave(name, location);
        add(QStringLiteral("save/%1/c-locale").arg(name), saveBenchmark, location, QLocale::c());
        // A set number of saves: timed by the read back alone, a run would go on for minutes.
        add(QStringLiteral("save/%1/read-back").arg(name), readBackBenchmark, location)
            ->UseManualTime()
            ->Iterations(2000);
        if (!folders.tmpfs.isEmpty())
            registerLoadAndSave(name + QStringLiteral("-tmpfs"),
                                characterLocation(folders.tmpfs, game.kind));
    }
    registerLoadAndSave(largeFileName(), largeCharacterLocation(folders.disk));
    registerGuard(characterLocation(folders.disk, GameKind::QF3));
    registerRosterListing(folders.disk);
}

} // namespace bench
