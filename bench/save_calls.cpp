// SPDX-License-Identifier: GPL-3.0-or-later
// Saves one benchmark character again and again as an editor window does: the numbers read in one
// reader of the player's locale per save, through one file access, each save guarded by what the
// last one wrote. scripts/bench.sh runs it under strace with no saves and with many, and the
// difference over the saves is what one save asks of the system.
// Usage: bench-save-calls FOLDER NAME SAVES, NAME one of those bench-save-calls --names prints.
#include "bench/benchfixtures.h"
#include "bench/benchnames.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace quenfar;

namespace {

std::optional<CharacterLocation> locationNamed(const QString &folder, const QString &name)
{
    if (name == bench::largeFileName())
        return bench::largeCharacterLocation(folder);
    for (const GameInfo &game : allGames()) {
        if (bench::gameName(game.kind) == name)
            return bench::characterLocation(folder, game.kind);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--names") == 0) {
        for (const GameInfo &game : allGames())
            std::printf("%s\n", qPrintable(bench::gameName(game.kind)));
        std::printf("%s\n", qPrintable(bench::largeFileName()));
        return 0;
    }
    const std::optional<CharacterLocation> location =
        argc == 4 ? locationNamed(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(argv[2]))
                  : std::nullopt;
    if (!location) {
        std::fprintf(stderr, "usage: bench-save-calls --names | FOLDER NAME SAVES\n");
        return 2;
    }
    if (!bench::writeCharacterFiles(QString::fromLocal8Bit(argv[1])))
        return 1;
    const CharacterSheet sheet = bench::sampleSheet(location->kind);
    FileAccess file;
    const LoadResult loaded = loadCharacter(*location, file);
    if (!loaded.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error));
        return 1;
    }
    SaveGuard guard(*loaded.onDisk());
    for (int save = std::atoi(argv[3]); save > 0; --save) {
        const NumberReader numbers(QLocale{});
        const SaveResult saved = saveCharacter(*location, sheet, numbers, file, guard);
        if (!saved.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error));
            return 1;
        }
        guard = SaveGuard(saved.onDisk(), loaded.bytes);
    }
    return 0;
}
