// SPDX-License-Identifier: GPL-3.0-or-later
// Times each action of the editor beside its lower bound, in the same run: loads and saves against
// a raw read and write of the same bytes, the roster listing against a raw read of the roster,
// editor windows against the same widgets made bare, and start-up and memory against a bare Qt
// main window program. A few more bounds show where the time goes: saves reading their numbers in
// the C locale, the roster's names made into strings the cheapest way, bare selectors that are
// editable, and a bare program with a menu and an icon. What each cycle of opening and closing a
// character leaves in memory is measured too. bench-report turns the output into the table.
#include "bench/barewidgets.h"
#include "bench/benchfixtures.h"
#include "bench/childprocess.h"

#include "charfile/characterfile.h"
#include "charfile/gamelayout.h"
#include "charfile/roster.h"
#include "editor/frmmain.h"
#include "items/itemcatalogue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

using namespace quenfar;
using bench::BareFill;
using bench::createBareWidgets;

namespace {

using Clock = std::chrono::steady_clock;

QString gameName(GameKind kind)
{
    return QStringLiteral("QF%1").arg(gameNumber(kind));
}

benchmark::internal::Benchmark *add(const QString &name, auto function, auto... arguments)
{
    return benchmark::RegisterBenchmark(name.toStdString().c_str(), function, arguments...);
}

void skip(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toStdString().c_str());
}

// How the editor's file access opens a character file, besides reading or writing.
constexpr QIODevice::OpenMode FileFlags = QIODevice::ExistingOnly | QIODevice::Unbuffered;

// --- Loads and saves -------------------------------------------------------------------------

qint64 characterStart(const CharacterLocation &location)
{
    const GameInfo &game = gameInfo(location.kind);
    return game.isRoster() ? qint64(location.recordNumber - 1) * game.recordSize : 0;
}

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

// The least a load can do: open the file, read the bytes the fields lie in, close it.
void rawReadBenchmark(benchmark::State &state, CharacterLocation location)
{
    const qint64 start = characterStart(location);
    QByteArray bytes(layoutOf(location.kind).span, '\0');
    for (auto _ : state) {
        QFile file(location.path);
        if (!file.open(QIODevice::ReadOnly | FileFlags) || !file.seek(start) ||
            file.read(bytes.data(), bytes.size()) != bytes.size()) {
            skip(state, file.errorString());
            return;
        }
        file.close();
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The player's own locale reads the numbers, as the editor window saves; given the C locale
// instead, it shows what the locale's number reading costs.
void saveBenchmark(benchmark::State &state, CharacterLocation location, QLocale locale)
{
    const CharacterSheet sheet = bench::sampleSheet(location.kind);
    for (auto _ : state) {
        const SaveResult result = saveCharacter(location, sheet, locale);
        if (!result.ok) {
            skip(state, result.error);
            return;
        }
    }
}

// A save makes its write reach the device before it reports success; so does its lower bound.
bool syncToDevice(QFile &file)
{
#if defined(Q_OS_WIN)
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#elif defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The least a save can do: open the file, write the bytes the fields lie in, sync them to the
// device, close it.
void rawWriteBenchmark(benchmark::State &state, CharacterLocation location)
{
    const qint64 start = characterStart(location);
    QByteArray bytes(layoutOf(location.kind).span, '\0');
    {
        QFile file(location.path);
        if (!file.open(QIODevice::ReadOnly | FileFlags) || !file.seek(start) ||
            file.read(bytes.data(), bytes.size()) != bytes.size()) {
            skip(state, file.errorString());
            return;
        }
    }
    for (auto _ : state) {
        QFile file(location.path);
        if (!file.open(QIODevice::ReadWrite | FileFlags) || !file.seek(start) ||
            file.write(bytes.constData(), bytes.size()) != bytes.size() || !file.flush() ||
            !syncToDevice(file)) {
            skip(state, file.errorString());
            return;
        }
        file.close();
    }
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
    const CharacterSheet sheet = bench::sampleSheet(location.kind);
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
        const Clock::time_point writing = Clock::now();
        m_window = writing - (m_fromTheRead ? m_lastRead : m_lastLooked);
        return FileAccess::writeAt(offset, data, length);
    }

    explicit RaceWindowAccess(bool fromTheRead) : m_fromTheRead(fromTheRead) {}
    double windowSeconds() const { return std::chrono::duration<double>(m_window).count(); }

private:
    bool m_fromTheRead;
    Clock::time_point m_lastLooked;
    Clock::time_point m_lastRead;
    Clock::duration m_window{};
};

void raceWindowBenchmark(benchmark::State &state, CharacterLocation location, bool fromTheRead)
{
    const CharacterSheet sheet = bench::sampleSheet(location.kind);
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
    if (!file.open(QIODevice::ReadOnly | FileFlags)) {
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
    constexpr qsizetype RecordSize = 120;
    constexpr qsizetype NameArea = 15;
    for (auto _ : state) {
        QByteArray bytes;
        if (!readRoster(state, path, bytes))
            return;
        QStringList names;
        names.reserve(records);
        for (qsizetype record = 0; record < records; ++record) {
            const char *area = bytes.constData() + record * RecordSize;
            names.append(QString::fromLatin1(area, qstrnlen(area, NameArea)));
        }
        benchmark::DoNotOptimize(names.constData());
    }
    state.SetItemsProcessed(state.iterations() * records);
}

// --- Editor windows ---------------------------------------------------------------------------

OpenRequest openRequest(const CharacterLocation &location)
{
    return {location.path, qint16(gameNumber(location.kind)), location.recordNumber};
}

// Times making a window and filling it, not its removal.
template <typename Make> void timeWindows(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QWidget *window = make();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        delete window;
    }
}

void editorWindowBenchmark(benchmark::State &state, CharacterLocation location)
{
    const OpenRequest request = openRequest(location);
    timeWindows(state, [&request] {
        auto *editor = new frmMain(request);
        editor->Load();
        return editor;
    });
}

void bareWidgetsBenchmark(benchmark::State &state, GameKind kind, BareFill fill)
{
    ItemCatalogue catalogue;
    catalogue.InitItemData(kind);
    const QStringList names = catalogue.names();
    timeWindows(state, [kind, &names, fill] { return createBareWidgets(kind, names, fill); });
}

// Ends a wait once a widget has been painted.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget *widget, QEventLoop *loop) : m_loop(loop)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            // Queued, so the children's painting in the same pass is done first.
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop *m_loop;
};

// Shows a window's frame in the area as the open command does and waits until the window has been
// painted; false when no paint came.
bool showAndWaitForPaint(QMdiArea &area, QMdiSubWindow *frame)
{
    QEventLoop loop;
    const PaintWatcher watcher(frame->widget(), &loop);
    bool painted = true;
    QTimer::singleShot(2000, &loop, [&loop, &painted] {
        painted = false;
        loop.quit();
    });
    frame->show();
    area.setActiveSubWindow(frame);
    loop.exec();
    return painted;
}

// Times opening a window in a shown MDI area until its first frame is painted, not its removal.
template <typename Open> void timeShownWindows(benchmark::State &state, QMdiArea &area, Open open)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool painted = open();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const QList<QMdiSubWindow *> frames = area.subWindowList();
        qDeleteAll(frames);
        QCoreApplication::processEvents();
        if (!painted) {
            state.SkipWithError("the window was never painted");
            return;
        }
    }
}

QMdiArea &shownArea()
{
    static QMdiArea *area = [] {
        auto *made = new QMdiArea;
        made->resize(1024, 768);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *area;
}

// As the main window's open command does it: into a frame, loaded, shown.
void shownEditorWindowBenchmark(benchmark::State &state, CharacterLocation location)
{
    const OpenRequest request = openRequest(location);
    QMdiArea &area = shownArea();
    timeShownWindows(state, area, [&area, &request] {
        auto *editor = new frmMain(request);
        QMdiSubWindow *frame = area.addSubWindow(editor);
        frame->resize(frame->sizeHint());
        editor->Load();
        return showAndWaitForPaint(area, frame);
    });
}

void shownBareWidgetsBenchmark(benchmark::State &state, GameKind kind)
{
    ItemCatalogue catalogue;
    catalogue.InitItemData(kind);
    const QStringList names = catalogue.names();
    const QSize outerSize = frmMain::outerSizeOf(kind);
    QMdiArea &area = shownArea();
    timeShownWindows(state, area, [&area, kind, &names, outerSize] {
        QMdiSubWindow *frame =
            area.addSubWindow(createBareWidgets(kind, names, BareFill::SharedModel));
        frame->resize(outerSize);
        return showAndWaitForPaint(area, frame);
    });
}

// --- Start-up and memory ---------------------------------------------------------------------

void startupBenchmark(benchmark::State &state, std::string program,
                      std::vector<std::string> arguments)
{
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(double(run.shownNs - run.spawnedNs) / 1e9);
    }
}

void memoryBenchmark(benchmark::State &state, std::string program,
                     std::vector<std::string> arguments)
{
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.counters["rss_kB"] = double(run.residentKb);
    }
}

// The editor opens one character through the open dialog and closes it again, cycles times, with
// no window left open; its size after the second cycle, once the first has loaded what any open
// loads once, against its size after the last.
void openCloseMemoryBenchmark(benchmark::State &state, std::string program, std::string character,
                              int cycles)
{
    const std::vector<std::string> arguments{"--cycle", character, std::to_string(cycles)};
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok || run.baselineResidentKb < 0) {
            state.SkipWithError(run.ok ? "no size after the second cycle" : run.error.c_str());
            return;
        }
        state.counters["rss_kB"] = double(run.residentKb);
        state.counters["base_rss_kB"] = double(run.baselineResidentKb);
        state.counters["measured_cycles"] = cycles - 2;
    }
}

void registerAll(const QString &folder)
{
    for (const GameInfo &info : allGames()) {
        const GameKind kind = info.kind;
        const CharacterLocation location = bench::characterLocation(folder, kind);
        const QString game = gameName(kind);
        add(QStringLiteral("load/%1").arg(game), loadBenchmark, location);
        add(QStringLiteral("load/%1/raw").arg(game), rawReadBenchmark, location);
        add(QStringLiteral("save/%1").arg(game), saveBenchmark, location, QLocale());
        add(QStringLiteral("save/%1/c-locale").arg(game), saveBenchmark, location, QLocale::c());
        add(QStringLiteral("save/%1/raw").arg(game), rawWriteBenchmark, location);
    }
    const CharacterLocation quenfar3 = bench::characterLocation(folder, GameKind::QF3);
    add(QStringLiteral("save-unsynced/QF3/guarded"), guardBenchmark, quenfar3, true);
    add(QStringLiteral("save-unsynced/QF3/unguarded"), guardBenchmark, quenfar3, false);
    // A set number of saves: the windows are so short that a run timed by them would go on for
    // minutes.
    add(QStringLiteral("race-window/QF3/last-check"), raceWindowBenchmark, quenfar3, false)
        ->UseManualTime()
        ->Iterations(2000);
    add(QStringLiteral("race-window/QF3/read-back"), raceWindowBenchmark, quenfar3, true)
        ->UseManualTime()
        ->Iterations(2000);

    for (int records : {273, 10'000, 100'000}) {
        const QString path = bench::writeRoster(folder, records);
        add(QStringLiteral("roster/%1").arg(records), listingBenchmark, path, records);
        add(QStringLiteral("roster/%1/raw").arg(records), rawRosterReadBenchmark, path, records);
        add(QStringLiteral("roster/%1/raw-names").arg(records), rawRosterNamesBenchmark, path,
            records);
    }

    for (const GameInfo &info : allGames()) {
        const GameKind kind = info.kind;
        const CharacterLocation location = bench::characterLocation(folder, kind);
        const QString game = gameName(kind);
        add(QStringLiteral("window/%1").arg(game), editorWindowBenchmark, location)
            ->UseManualTime();
        add(QStringLiteral("window/%1/bare").arg(game), bareWidgetsBenchmark, kind,
            BareFill::SharedModel)
            ->UseManualTime();
        add(QStringLiteral("window/%1/bare-own-items").arg(game), bareWidgetsBenchmark, kind,
            BareFill::OwnItems)
            ->UseManualTime();
        add(QStringLiteral("window/%1/bare-editable").arg(game), bareWidgetsBenchmark, kind,
            BareFill::EditableShared)
            ->UseManualTime();
        add(QStringLiteral("window-shown/%1").arg(game), shownEditorWindowBenchmark, location)
            ->UseManualTime();
        add(QStringLiteral("window-shown/%1/bare").arg(game), shownBareWidgetsBenchmark, kind)
            ->UseManualTime();
    }

    const std::string editorProgram = EDITOR_WINDOW_PROGRAM;
    const std::string bareProgram = BARE_WINDOW_PROGRAM;
    // Each iteration starts a process; ten of them make one repetition.
    const std::vector<std::string> noArguments;
    add(QStringLiteral("startup/editor"), startupBenchmark, editorProgram, noArguments)
        ->UseManualTime()
        ->Iterations(10);
    add(QStringLiteral("startup/bare"), startupBenchmark, bareProgram, noArguments)
        ->UseManualTime()
        ->Iterations(10);
    for (const char *extra : {"menu-and-icon", "menu", "icon"}) {
        add(QStringLiteral("startup/bare-%1").arg(QLatin1String(extra)), startupBenchmark,
            bareProgram, std::vector<std::string>{std::string("--") + extra})
            ->UseManualTime()
            ->Iterations(10);
    }

    const std::string roster = bench::characterLocation(folder, GameKind::QF3).path.toStdString();
    add(QStringLiteral("memory/bare"), memoryBenchmark, bareProgram, noArguments)->Iterations(1);
    for (int windows : {0, 1, 20}) {
        add(QStringLiteral("memory/editor-%1").arg(windows), memoryBenchmark, editorProgram,
            std::vector<std::string>{"--open", roster, std::to_string(windows)})
            ->Iterations(1);
    }
    const std::string character =
        bench::characterLocation(folder, GameKind::QF1).path.toStdString();
    add(QStringLiteral("memory/open-close"), openCloseMemoryBenchmark, editorProgram, character,
        100)
        ->Iterations(1);
}

} // namespace

int main(int argc, char *argv[])
{
    // The windows are made off screen, here and in the start-up programs this starts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "No scratch folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    for (const GameInfo &game : allGames()) {
        if (!bench::writeCharacterFile(folder.path(), game.kind))
            return 1;
    }
    registerAll(folder.path());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
