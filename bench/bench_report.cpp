// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the JSON that quenfar-bench wrote (with repetitions) and prints, as Markdown tables, the
// median of each action beside the median of its lower bound, their ratio and the target. A second
// file, from a run of the start-up, memory and keyed-open benchmarks on an X server, adds their
// rows on X. Every game of the character files' descriptions has its rows.
#include "bench/benchnames.h"

#include "charfile/gameinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>

namespace {

// Turns benchmark results into Markdown on standard output. main() reads one or two JSON files
// into a single hash of medians, the second file's names prefixed so that both runs fit side by
// side, and hands it to a Report. The section functions then look results up by name and print
// through this shared stream, so the order of calls is the order of the text. An absent result
// gives a row marked as not measured or is left out of a sentence, and a missed target changes the
// text but not the exit code.
QTextStream out(stdout);

// One benchmark's figures. Sizes are in the kB the JSON gives, and -1 marks a size the run did not
// report, since 0 could pass for a measurement.
struct Median {
    double nanoseconds = 0;
    double residentKb = -1;
    // The open and close cycles: the size after the second, and the cycles after it.
    double baseResidentKb = -1;
    int measuredCycles = 0;
};

// "window/QF3/manual_time" and "startup/bare/iterations:10/manual_time" are "window/QF3" and
// "startup/bare".
QString baseName(QString name)
{
    // Each marker cuts the name where it starts, so the first cut may already remove the second
    // marker. What comes before, such as a game or a variant, is kept, as the lookups use it.
    for (const QString &suffix : {QStringLiteral("/iterations:"), QStringLiteral("/manual_time")}) {
        const qsizetype at = name.indexOf(suffix);
        if (at >= 0)
            name.truncate(at);
    }
    return name;
}

// Brings times to one scale so that results given in different units can be divided by each other.
// A value in ns, or with a unit not listed here, comes back unchanged.
double toNanoseconds(double value, const QString &unit)
{
    if (unit == u"us")
        return value * 1e3;
    if (unit == u"ms")
        return value * 1e6;
    if (unit == u"s")
        return value * 1e9;
    return value;
}

// Picks the unit before rounding: 1234567 ns gives 1.23 ms and 4560 ns gives 4.6 µs, while 999999
// ns is still below the first bound and gives 1000.0 µs.
QString duration(double nanoseconds)
{
    if (nanoseconds >= 1e6)
        return QStringLiteral("%1 ms").arg(nanoseconds / 1e6, 0, 'f', 2);
    if (nanoseconds >= 1e3)
        return QStringLiteral("%1 µs").arg(nanoseconds / 1e3, 0, 'f', 1);
    return QStringLiteral("%1 ns").arg(nanoseconds, 0, 'f', 0);
}

QString megabytes(double kilobytes)
{
    return QStringLiteral("%1 MB").arg(kilobytes / 1024, 0, 'f', 1);
}

QString ratio(double value)
{
    return QStringLiteral("%1x").arg(value, 0, 'f', 2);
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("**missed**");
}

// Holds the medians and writes the table rows. Rows carry as many cells as the columns given to
// heading(), so a row and its heading must change together, also in the forms for missing results.
class Report {
public:
    explicit Report(QHash<QString, Median> medians) : m_medians(std::move(medians)) {}

    std::optional<Median> find(const QString &name) const
    {
        const auto found = m_medians.constFind(name);
        if (found == m_medians.constEnd())
            return std::nullopt;
        return *found;
    }

    // A resident size that was measured; none where the run failed and left it unset.
    std::optional<Median> findSize(const QString &name) const
    {
        const std::optional<Median> found = find(name);
        return found && found->residentKb >= 0 ? found : std::nullopt;
    }

    void heading(const QString &title, const QString &columns)
    {
        out << "\n### " << title << "\n\n" << columns << '\n';
        // Markdown needs a rule under the header with as many cells. Replacing everything but the
        // bars keeps the count: "| A | B |" becomes "|---|---|".
        out << QString(columns).replace(QRegularExpression(QStringLiteral("[^|]")), "-") << '\n';
    }

    // One row: an action, its bound, their ratio against the target ratio and, where given, an
    // upper limit on the action's own time.
    void timedPair(const QString &label, const QString &action, const QString &bound,
                   double targetRatio, double limitNanoseconds = 0)
    {
        const std::optional<Median> measured = find(action);
        const std::optional<Median> floor = find(bound);
        if (!measured || !floor) {
            out << "| " << label << " | not measured | | | | |\n";
            return;
        }
        // A bound of 0 does not stop the report: the ratio is then infinite, or not a number if
        // the action is 0 too, and either compares as missed.
        const double factor = measured->nanoseconds / floor->nanoseconds;
        // The verdict uses the unrounded ratio, so 1.504 against a target of 1.5 prints as 1.50x
        // and is still missed.
        bool met = factor <= targetRatio;
        QString target = QStringLiteral("≤ %1").arg(ratio(targetRatio));
        // A limit of 0 means none. With one given, both conditions must hold, and the time must be
        // strictly below the limit, whereas the ratio may equal its target.
        if (limitNanoseconds > 0) {
            met = met && measured->nanoseconds < limitNanoseconds;
            target += QStringLiteral(", < %1").arg(duration(limitNanoseconds));
        }
        out << "| " << label << " | " << duration(measured->nanoseconds) << " | "
            << duration(floor->nanoseconds) << " | " << ratio(factor) << " | " << target << " | "
            << verdict(met) << " |\n";
    }

    // The bare program's resident size, then the editor's with no window and with 1 and 20
    // Quenfar 3 windows beside it; the target is on the 20 windows.
    void memoryRows(const QString &prefix, const QString &where)
    {
        // Looked up once, as the editor rows are measured against it. When it is missing, its own
        // row is left out and the editor rows read as not measured, even if their sizes are known.
        const std::optional<Median> bare = findSize(prefix + QStringLiteral("memory/bare"));
        if (bare)
            out << "| bare QMainWindow" << where << " | " << megabytes(bare->residentKb)
                << " | | | |\n";
        for (int windows : {0, 1, 20}) {
            const QString program =
                windows == 0
                    ? QStringLiteral("editor, no window%1").arg(where)
                    : QStringLiteral("editor, %1 QF3 %2%3")
                          .arg(windows)
                          .arg(windows == 1 ? QStringLiteral("window") : QStringLiteral("windows"))
                          .arg(where);
            const std::optional<Median> editor =
                findSize(prefix + QStringLiteral("memory/editor-%1").arg(windows));
            if (!editor || !bare) {
                out << "| " << program << " | not measured | | | |\n";
                continue;
            }
            // With 40960 kB for the bare program and 61440 kB for the editor, this is 20480 kB:
            // printed as 20.0 MB, and just within the target for 20 windows.
            const double over = editor->residentKb - bare->residentKb;
            out << "| " << program << " | " << megabytes(editor->residentKb) << " | "
                << megabytes(over) << " | "
                << (windows == 20 ? QStringLiteral("≤ 20.0 MB | ") + verdict(over <= 20 * 1024)
                                  : QStringLiteral("| "))
                << " |\n";
        }
    }

    // A Quenfar 1 window on the file of 1 MiB against one on the game's small file: what the
    // larger file costs a window, against its target.
    void largeFileRow(const QString &prefix, const QString &where)
    {
        const std::optional<Median> small =
            findSize(prefix + QStringLiteral("memory/editor-1/QF1"));
        const std::optional<Median> large =
            findSize(prefix + QStringLiteral("memory/editor-1/") + bench::largeFileName());
        const QString program = QStringLiteral("editor, 1 QF1 window on a file of 1 MiB") + where;
        if (!small || !large) {
            out << "| " << program << " | not measured | | | |\n";
            return;
        }
        constexpr double TargetKb = 64;
        const double over = large->residentKb - small->residentKb;
        out << "| " << program << " | " << megabytes(large->residentKb) << " | "
            << QStringLiteral("%1 kB").arg(over, 0, 'f', 0) << " | "
            << QStringLiteral("≤ %1 kB").arg(TargetKb) << " | " << verdict(over <= TargetKb)
            << " |\n";
    }

    // What the open and close cycles left: the size after the second and after the last, and
    // the growth per cycle in between against its target.
    void openCloseRow(const QString &prefix, const QString &where)
    {
        const std::optional<Median> cycles = findSize(prefix + QStringLiteral("memory/open-close"));
        // Zero cycles would make the division below meaningless, so such a result counts as not
        // measured.
        if (!cycles || cycles->measuredCycles <= 0) {
            out << "| open and close" << where << " | not measured | | | | |\n";
            return;
        }
        constexpr double TargetKbPerCycle = 50;
        // Counting from the second cycle keeps what the first two allocate out of the growth. With
        // 50000 kB then and 54900 kB after 98 more cycles, this is 50.0 kB per cycle, which still
        // meets the target.
        const double perCycle =
            (cycles->residentKb - cycles->baseResidentKb) / cycles->measuredCycles;
        out << "| open and close" << where << " | " << megabytes(cycles->baseResidentKb) << " | "
            << megabytes(cycles->residentKb) << " | "
            << QStringLiteral("%1 kB").arg(perCycle, 0, 'f', 1) << " | "
            << QStringLiteral("≤ %1 kB").arg(TargetKbPerCycle) << " | "
            << verdict(perCycle <= TargetKbPerCycle) << " |\n";
    }

private:
    QHash<QString, Median> m_medians;
};

// The medians of one run, each under its benchmark's name after the prefix.
void readMedians(const QJsonDocument &document, const QString &prefix,
                 QHash<QString, Median> &medians)
{
    // A document without this array gives an empty one: nothing is added, no error is raised, and
    // the rows later read as not measured.
    const QJsonArray runs = document.object().value(u"benchmarks").toArray();
    for (const auto &value : runs) {
        const QJsonObject run = value.toObject();
        const QString name = prefix + baseName(run.value(u"run_name").toString());
        // The median of the repetitions where there are several, else the one run.
        const bool isMedian = run.value(u"aggregate_name").toString() == u"median";
        const bool aggregate = run.value(u"run_type").toString() == u"aggregate";
        // Aggregates other than the median are dropped. A plain run is taken just when its name is
        // new, so the first of several stands until a median replaces it, and a median already
        // stored is not overwritten by a plain run. Plain runs of 5, 7 and 6 followed by a median
        // of 6 therefore leave 6.
        if ((aggregate && !isMedian) || (!isMedian && medians.contains(name)))
            continue;
        Median median;
        median.nanoseconds =
            toNanoseconds(run.value(u"real_time").toDouble(), run.value(u"time_unit").toString());
        if (run.contains(u"rss_kB"))
            median.residentKb = run.value(u"rss_kB").toDouble();
        if (run.contains(u"base_rss_kB")) {
            median.baseResidentKb = run.value(u"base_rss_kB").toDouble();
            median.measuredCycles = run.value(u"measured_cycles").toInt();
        }
        medians.insert(name, median);
    }
}

// False, with the reason on standard error, when the file cannot be read as JSON.
bool readRun(const char *path, const QString &prefix, QHash<QString, Median> &medians)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << path << ": " << file.errorString() << '\n';
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // fromJson() returns a null document on a parse error, with the reason in error. Medians are
    // added after this point, so a file that fails leaves the hash as it was.
    if (document.isNull()) {
        QTextStream(stderr) << path << ": " << error.errorString() << '\n';
        return false;
    }
    readMedians(document, prefix, medians);
    return true;
}

// Where the runs on the X server are found among the medians.
const QString OnX = QStringLiteral("x11:");

const QString PairColumns = QStringLiteral("| Action | Median | Lower bound | Ratio | Target | |");

// The order of allGames() sets the order of the rows, and the names must match the ones in the
// results, or the lookups find nothing.
QList<QString> gameNames()
{
    QList<QString> names;
    for (const quenfar::GameInfo &game : quenfar::allGames())
        names.append(bench::gameName(game.kind));
    return names;
}

// Loads and saves share a target of 3 times the bound. Saves are then set against a second bound
// that includes the read back, so the same save time appears in more than one row.
void loadAndSaveSection(Report &report)
{
    report.heading(QStringLiteral("Load and save (bound: the fewest system calls that read, or "
                                  "write and sync, the same bytes: open, pread or pwrite and "
                                  "fdatasync, close)"),
                   PairColumns);
    auto pair = [&report](const QString &label, const QString &name) {
        report.timedPair(QStringLiteral("load %1").arg(label), QStringLiteral("load/") + name,
                         QStringLiteral("load/%1/raw").arg(name), 3);
        report.timedPair(QStringLiteral("save %1").arg(label), QStringLiteral("save/") + name,
                         QStringLiteral("save/%1/raw").arg(name), 3);
    };
    for (const QString &game : gameNames())
        pair(game, game);
    for (const QString &game : gameNames())
        pair(game + QStringLiteral(" on tmpfs"), game + QStringLiteral("-tmpfs"));
    pair(QStringLiteral("QF1, a file of 1 MiB"), bench::largeFileName());
    // Every save reads back what it wrote, so its fewest calls include that read back too.
    auto withReadBack = [&report](const QString &label, const QString &name) {
        report.timedPair(QStringLiteral("save %1, bound with the read back").arg(label),
                         QStringLiteral("save/") + name,
                         QStringLiteral("save/%1/raw-read-back").arg(name), 3);
    };
    for (const QString &game : gameNames()) {
        withReadBack(game, game);
        withReadBack(game + QStringLiteral(" on tmpfs"), game + QStringLiteral("-tmpfs"));
    }
    withReadBack(QStringLiteral("QF1, a file of 1 MiB"), bench::largeFileName());
    for (const QString &game : gameNames()) {
        report.timedPair(QStringLiteral("save %1, numbers read in the C locale").arg(game),
                         QStringLiteral("save/%1/c-locale").arg(game),
                         QStringLiteral("save/%1/raw").arg(game), 3);
    }
    out << "\nOf each save, the read back of what it wrote:";
    for (const QString &game : gameNames()) {
        if (const std::optional<Median> readBack =
                report.find(QStringLiteral("save/%1/read-back").arg(game)))
            out << QStringLiteral(" %1 %2;").arg(game, duration(readBack->nanoseconds));
    }
    out << '\n';
}

// Weighs a save with the comparison against the same save without it, then gives the cost of the
// comparison and the times in which a change goes unseen as plain sentences, without a target.
void guardSection(Report &report)
{
    report.heading(QStringLiteral("The save's guard, the wait for the device left out (bound: the "
                                  "same save given nothing to compare)"),
                   PairColumns);
    report.timedPair(QStringLiteral("save QF3, compared with the record as loaded"),
                     QStringLiteral("save-unsynced/QF3/guarded"),
                     QStringLiteral("save-unsynced/QF3/unguarded"), 1.5, 1e6);
    const std::optional<Median> guarded = report.find(QStringLiteral("save-unsynced/QF3/guarded"));
    const std::optional<Median> unguarded =
        report.find(QStringLiteral("save-unsynced/QF3/unguarded"));
    // The difference of two medians can come out below zero through noise, and duration() then
    // prints it in ns whatever its size.
    if (guarded && unguarded)
        out << QStringLiteral("\nThe comparison costs %1 per save.")
                   .arg(duration(guarded->nanoseconds - unguarded->nanoseconds));
    out << "\nTime in which another program's change goes unseen, up to the write:";
    // std::pair deduces both strings as const char *, so the entries have one type despite their
    // differing lengths, which the braced list requires.
    for (const auto &[what, name] :
         {std::pair{"the last look at the path and length", "race-window/QF3/last-check"},
          std::pair{"the read of the record", "race-window/QF3/read-back"}}) {
        if (const std::optional<Median> window = report.find(QLatin1String(name)))
            out << QStringLiteral(" from %1, %2;")
                       .arg(QLatin1String(what), duration(window->nanoseconds));
    }
    out << '\n';
}

void rosterSection(Report &report)
{
    report.heading(QStringLiteral("Roster listing (bound: a raw QFile read of the roster's bytes)"),
                   PairColumns);
    for (int records : bench::RosterSizes) {
        const QString name = QStringLiteral("roster/%1").arg(records);
        report.timedPair(QStringLiteral("list %L1 records").arg(records), name,
                         name + QStringLiteral("/raw"), 2);
    }
    for (int records : bench::RosterSizes) {
        const QString name = QStringLiteral("roster/%1").arg(records);
        report.timedPair(
            QStringLiteral("list %L1 records, bound with one string per name").arg(records), name,
            name + QStringLiteral("/raw-names"), 2);
    }
    out << "\nGrowth of the listing, per record:";
    for (int records : bench::RosterSizes) {
        // 2000000 ns for 10000 records prints as 200 ns. A figure that stays level across the
        // sizes means the time grows in proportion to the records.
        if (const std::optional<Median> listing =
                report.find(QStringLiteral("roster/%1").arg(records)))
            out << QStringLiteral(" %L1 records %2;")
                       .arg(records)
                       .arg(duration(listing->nanoseconds / records));
    }
    // These two sizes are named outright, while the loops above follow RosterSizes, so the
    // sentence appears just when both are among the results. A ratio near 10 means linear growth.
    const std::optional<Median> smaller = report.find(QStringLiteral("roster/10000"));
    const std::optional<Median> larger = report.find(QStringLiteral("roster/100000"));
    if (smaller && larger)
        out << QStringLiteral(" 10 times the records take %1 the time.")
                   .arg(ratio(larger->nanoseconds / smaller->nanoseconds));
    out << '\n';
}

// What fitting a window's font measures, which the editor does once for each game, base font and
// screen: the time every later window of the game is spared, beside the window's own.
void fontFitLine(Report &report)
{
    out << "\nFitting the font to the labels, measured anew (spared by every window after the "
           "first of its game):";
    for (const QString &game : gameNames()) {
        const std::optional<Median> fit = report.find(QStringLiteral("font-fit/") + game);
        const std::optional<Median> window = report.find(QStringLiteral("window/") + game);
        // Both are needed for the share: a fit of 2 ms beside a window of 8 ms prints as 25 %.
        if (fit && window)
            out << QStringLiteral(" %1 %2, %3 % of its window;")
                       .arg(game, duration(fit->nanoseconds))
                       .arg(100 * fit->nanoseconds / window->nanoseconds, 0, 'f', 0);
    }
    out << '\n';
}

// Compares one window time per game with several bare versions of it, first the plainest, then
// ones with editable selectors or with items of their own, and last sets windows timed up to their
// first paint against bare ones timed the same way.
void windowSections(Report &report)
{
    report.heading(QStringLiteral("Editor window, made and loaded (bound: the same widgets, bare, "
                                  "the selectors sharing one model of the same names)"),
                   PairColumns);
    const QString quenfar3 = bench::gameName(quenfar::GameKind::QF3);
    for (const QString &game : gameNames()) {
        // Quenfar 3 alone has a tighter ratio in this table, 1.2 instead of 1.5, and a time limit
        // of 16 ms; the 0 for the others switches the limit off.
        const bool roster = game == quenfar3;
        report.timedPair(QStringLiteral("window %1").arg(game), QStringLiteral("window/") + game,
                         QStringLiteral("window/%1/bare").arg(game), roster ? 1.2 : 1.5,
                         roster ? 16e6 : 0);
    }
    for (const auto &[bound, label] : {std::pair{"bare-editable", "editable selectors"},
                                       std::pair{"bare-own-items", "own items"}}) {
        for (const QString &game : gameNames()) {
            report.timedPair(
                QStringLiteral("window %1, bound with %2").arg(game, QLatin1String(label)),
                QStringLiteral("window/") + game,
                QStringLiteral("window/%1/%2").arg(game, QLatin1String(bound)), 1.5);
        }
    }
    fontFitLine(report);

    report.heading(QStringLiteral("Editor window, opened in a shown workspace until first painted "
                                  "(bound: the same bare widgets in the same frame, with the same "
                                  "caption, shown the same way)"),
                   PairColumns);
    for (const QString &game : gameNames()) {
        report.timedPair(
            QStringLiteral("shown window %1").arg(game), QStringLiteral("window-shown/") + game,
            QStringLiteral("window-shown/%1/bare").arg(game), 1.5, game == quenfar3 ? 16e6 : 0);
    }
}

// Writes the results on whole programs. Each entry of runs is a name prefix, empty for the first
// file and OnX for the second, so an empty prefix also tells the loops to leave "on X" out of the
// label.
void programSections(Report &report, const QStringList &runs)
{
    report.heading(
        QStringLiteral("An open with real keys on X, from Alt+C to the new window's first "
                       "paint (bound: a bare main window with the same menu opening the "
                       "same dialog, then the bare widgets in the editor's frame)"),
        PairColumns);
    // This row looks under OnX directly and not through runs, so with a single file it reads as
    // not measured.
    report.timedPair(QStringLiteral("open QF1 with the keys on X"),
                     OnX + QStringLiteral("keys-open/QF1"),
                     OnX + QStringLiteral("keys-open/QF1/bare"), 1.2);

    report.heading(QStringLiteral("Start-up to the first shown main window (bound: a bare "
                                  "QMainWindow program)"),
                   PairColumns);
    for (const QString &run : runs) {
        const QString where = run.isEmpty() ? QString() : QStringLiteral(" on X");
        const QString editor = run + QStringLiteral("startup/editor");
        report.timedPair(QStringLiteral("start-up") + where, editor,
                         run + QStringLiteral("startup/bare"), 1.2);
        // The editor's time is the same in these rows and only the bound changes, which shows how
        // much of the ratio a menu or an icon accounts for.
        for (const auto &[bound, label] :
             {std::pair{"menu", "a menu"}, std::pair{"icon", "an icon"},
              std::pair{"menu-and-icon", "a menu and an icon"}}) {
            report.timedPair(
                QStringLiteral("start-up%1, bound with %2").arg(where, QLatin1String(label)),
                editor, run + QStringLiteral("startup/bare-") + QLatin1String(bound), 1.2);
        }
    }

    report.heading(QStringLiteral("Resident memory (VmRSS) beside the bare QMainWindow program"),
                   QStringLiteral("| Program | VmRSS | Over the bare program | Target | |"));
    for (const QString &run : runs)
        report.memoryRows(run, run.isEmpty() ? QString() : QStringLiteral(" on X"));

    report.heading(QStringLiteral("Resident memory of a window on a file of 1 MiB (beside one on "
                                  "a Quenfar 1 file of 256 bytes)"),
                   QStringLiteral("| Program | VmRSS | Over the small file's | Target | |"));
    for (const QString &run : runs)
        report.largeFileRow(run, run.isEmpty() ? QString() : QStringLiteral(" on X"));

    report.heading(
        QStringLiteral("Resident memory over a long session (one character opened "
                       "through the open dialog, its name typed, and closed, 100 times)"),
        QStringLiteral("| Cycles | After 2 | After 100 | Per cycle | Target | |"));
    for (const QString &run : runs)
        report.openCloseRow(run, run.isEmpty() ? QString() : QStringLiteral(" on X"));
}

// Needs both a ratio of at most 2 and a time under 16.7 ms. The bound is an exit with no windows
// opened before it, so the ratio shows what earlier opens and closes add to the end of the
// process.
void exitSection(Report &report, const QStringList &runs)
{
    report.heading(QStringLiteral("Exit, from the Enter on Exit in the Character menu to the "
                                  "end of the process (bound: Exit right after start)"),
                   PairColumns);
    for (const QString &run : runs) {
        const QString where = run.isEmpty() ? QString() : QStringLiteral(" on X");
        report.timedPair(QStringLiteral("Exit after 12 opens and closes") + where,
                         run + QStringLiteral("exit/after-12"),
                         run + QStringLiteral("exit/after-0"), 2, 16.7e6);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        QTextStream(stderr) << "usage: bench-report BENCHMARK.json [BENCHMARK-ON-X.json]\n";
        return 2;
    }
    QHash<QString, Median> medians;
    // The prefix keeps the second file's entries apart from the first's under the same names. Both
    // files are read before the first table, so a failure leaves standard output empty.
    if (!readRun(argv[1], QString(), medians) || (argc == 3 && !readRun(argv[2], OnX, medians)))
        return 1;
    Report report(std::move(medians));
    loadAndSaveSection(report);
    guardSection(report);
    rosterSection(report);
    windowSections(report);
    const QStringList runs = argc == 3 ? QStringList{QString(), OnX} : QStringList{QString()};
    programSections(report, runs);
    exitSection(report, runs);
    return 0;
}
