// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one sample file of each game, with invented characters, into the folder given as the only
// argument: Aldric.tpw (Quenfar 1), Brenna.tw (Quenfar 2) and a THIEVES.INF roster.
#include "charfile/characterfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <iterator>
#include <span>

using namespace quenfar;

namespace {

// The game's own data between and after the fields is not known to the editor; a fixed pattern
// stands in for it, so the samples show that a save leaves it alone.
QByteArray otherData(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 37 + seed * 11) % 251);
    return bytes;
}

struct Sample {
    const char *name;
    const char *experience;
    const char *gold;
    const char *hitPoints;
    const char *spellPoints;
    std::array<int, 12> items;
    std::array<int, 12> uses;
};

CharacterSheet sheetOf(const Sample &sample)
{
    CharacterSheet sheet;
    sheet.Name = QString::fromLatin1(sample.name);
    sheet.Experience = QString::fromLatin1(sample.experience);
    sheet.Gold = QString::fromLatin1(sample.gold);
    sheet.HitPointsMax = QString::fromLatin1(sample.hitPoints);
    sheet.HitPointsCurrent = QString::number(QString::fromLatin1(sample.hitPoints).toInt() - 7);
    sheet.SpellPointsMax = QString::fromLatin1(sample.spellPoints);
    sheet.SpellPointsCurrent = QString::number(QString::fromLatin1(sample.spellPoints).toInt() / 2);
    for (int slot = 0; slot < CharacterSheet::SlotCount; ++slot) {
        sheet.Item[slot] = sample.items[slot];
        sheet.ItemExtra[slot] = QString::number(sample.uses[slot]);
    }
    return sheet;
}

// Writes a sample into a file of the given length: a file of its own, or one record of a roster
// (the first record makes the file).
bool writeSample(const QString &path, int length, GameKind kind, const Sample &sample, int record)
{
    const CharacterLocation location{kind, path, record};
    const CharacterSheet sheet = sheetOf(sample);
    const int seed = gameNumber(kind);
    QFile file(path);
    if (record <= 1) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(otherData(length, seed)) != length)
            return false;
        file.close();
    }
    const SaveResult saved = saveCharacter(location, sheet, QLocale::c());
    if (!saved.ok)
        QTextStream(stderr) << path << ": " << saved.error << '\n';
    return saved.ok;
}

constexpr Sample Aldric[] = {
    {"Aldric", "48210", "1375", "84", "32", {3, 10, 12, 17, 1, 28, 40, 0}, {}},
};
constexpr Sample Brenna[] = {
    {"Brenna",
     "310550",
     "22040",
     "146",
     "95",
     {23, 24, 25, 33, 41, 1, 18, 0},
     {255, 255, 255, 255, 12, 7, 0, 0}},
};
constexpr Sample Roster[] = {
    {"Corwin",
     "1250400",
     "88310",
     "212",
     "0",
     {48, 49, 59, 50, 51, 1, 22, 134, 145, 0, 0, 0},
     {0, 0, 0, 0, 0, 30, 99, 3, 1, 0, 0, 0}},
    {"Dervla",
     "982001",
     "41000",
     "121",
     "188",
     {63, 46, 104, 86, 185, 116, 143, 0, 0, 0, 0, 0},
     {0, 0, 12, 0, 0, 5, 20, 0, 0, 0, 0, 0}},
    {"Eamon",
     "1104500",
     "19995",
     "150",
     "166",
     {74, 92, 139, 75, 84, 85, 22, 141, 0, 0, 0, 0},
     {0, 40, 25, 0, 0, 0, 60, 1, 0, 0, 0, 0}},
    {"Fiadh",
     "1433020",
     "120700",
     "98",
     "240",
     {81, 87, 131, 218, 203, 195, 209, 1, 0, 0, 0, 0},
     {0, 9, 0, 0, 0, 2, 0, 50, 0, 0, 0, 0}},
};

// One file of each game, in the order of their numbers: its name, its length for a file of one
// character (a roster is as long as its records), and its characters.
struct SampleFile {
    GameKind kind;
    const char *fileName;
    int length;
    std::span<const Sample> characters;
};

constexpr SampleFile Files[] = {
    {GameKind::QF1, "Aldric.tpw", 128, Aldric},
    {GameKind::QF2, "Brenna.tw", 112, Brenna},
    {GameKind::QF3, "THIEVES.INF", 0, Roster},
};

constexpr bool inNumberOrder()
{
    for (std::size_t index = 0; index < std::size(Files); ++index) {
        if (gameNumber(Files[index].kind) != int(index) + 1)
            return false;
    }
    return true;
}

static_assert(std::size(Files) == GameCount, "a sample file for every game");
static_assert(inNumberOrder(), "the sample files in the order of the games' numbers");

bool writeFile(const QDir &folder, const SampleFile &file)
{
    const QString path = folder.filePath(QString::fromLatin1(file.fileName));
    if (!gameInfo(file.kind).isRoster())
        return writeSample(path, file.length, file.kind, file.characters.front(), 0);
    const int length = gameInfo(file.kind).recordSize * int(file.characters.size());
    bool ok = true;
    for (std::size_t record = 1; record <= file.characters.size(); ++record)
        ok = writeSample(path, length, file.kind, file.characters[record - 1], int(record)) && ok;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: makesamples FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = true;
    for (const SampleFile &file : Files)
        ok = writeFile(folder, file) && ok;
    return ok ? 0 : 1;
}
