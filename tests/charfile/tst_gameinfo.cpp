// SPDX-License-Identifier: GPL-3.0-or-later
// What the program knows of each game, checked against the item tables and the byte layouts it
// has to agree with.
#include "charfile/gameinfo.h"
#include "charfile/gamelayout.h"
#include "items/itemtables.h"
#include "tests/support/expecteditems.h"
#include "tests/support/testgames.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <optional>

using quenfar::FieldKind;
using quenfar::FieldPlace;
using quenfar::gameInfo;
using quenfar::GameKind;

Q_DECLARE_METATYPE(std::optional<GameKind>)

namespace {

// The file-name pattern inside the parentheses of a dialog filter such as "Quenfar 1 (*.tpw)".
QString patternOf(const QString &filter)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(([^)]*)\\)\\s*$")).match(filter);
    return match.captured(1);
}

// Whether the open dialog's filter lists the file, matching without regard to letter case as the
// dialog does.
bool filterLists(const QString &filter, const QString &fileName)
{
    const QRegularExpression wildcard(
        QRegularExpression::wildcardToRegularExpression(patternOf(filter)),
        QRegularExpression::CaseInsensitiveOption);
    return wildcard.match(fileName).hasMatch();
}

int placesOf(const QList<FieldPlace> &fields, FieldKind kind, int slot)
{
    return int(std::count_if(fields.cbegin(), fields.cend(), [kind, slot](const FieldPlace &place) {
        return place.field.kind == kind && place.field.slot == slot &&
               place.encoding != quenfar::Encoding::Zero;
    }));
}

// One row for each game, in a column "game".
void addGameRows()
{
    QTest::addColumn<GameKind>("game");
    for (const fixture::TestGame &game : fixture::testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

} // namespace

class TestGameInfo : public QObject {
    Q_OBJECT

private slots:
    void highestCodeIsTheItemTables_data();
    void highestCodeIsTheItemTables();
    void layoutHoldsTheGamesSlots_data();
    void layoutHoldsTheGamesSlots();
    void layoutKeepsExactlyTheGamesFields_data();
    void layoutKeepsExactlyTheGamesFields();
    void gameOfFile_data();
    void gameOfFile();
    void nameFilterListsTheGamesFiles_data();
    void nameFilterListsTheGamesFiles();
    void descriptionFitsTheSheetAndTheFile_data();
    void descriptionFitsTheSheetAndTheFile();
};

void TestGameInfo::highestCodeIsTheItemTables_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<int>("highestCode");
    for (const fixture::TestGame &game : fixture::testGames())
        QTest::newRow(qPrintable(game.title))
            << game.kind << int(expecteditems::itemsOf(game.kind).names.size())
            << game.layout.highestCode;
}

// A load maps every stored code above the highest to "None", and a save refuses a code above it:
// one code more or less than the item table holds loses an item or stores one the game lacks.
void TestGameInfo::highestCodeIsTheItemTables()
{
    QFETCH(GameKind, game);
    QFETCH(int, tableRows);
    QFETCH(int, highestCode);
    QCOMPARE(gameInfo(game).highestItemCode, tableRows - 1);
    QCOMPARE(gameInfo(game).highestItemCode, highestCode);
    QCOMPARE(int(gameInfo(game).items->items.size()), tableRows);
}

void TestGameInfo::layoutHoldsTheGamesSlots_data()
{
    addGameRows();
}

// The window shows the slots and the uses column the game's description names; the load and save
// read and write the slots its layout places. The two must name the same fields.
void TestGameInfo::layoutHoldsTheGamesSlots()
{
    QFETCH(GameKind, game);
    const quenfar::GameInfo &info = gameInfo(game);
    const QList<FieldPlace> &fields = quenfar::layoutOf(game).fields;
    for (int slot = 1; slot <= quenfar::CharacterSheet::SlotCount; ++slot) {
        const bool ofTheGame = slot <= info.itemSlots;
        QCOMPARE(placesOf(fields, FieldKind::Item, slot), ofTheGame ? 1 : 0);
        QCOMPARE(placesOf(fields, FieldKind::ItemExtra, slot), ofTheGame && info.hasUses ? 1 : 0);
    }
}

void TestGameInfo::layoutKeepsExactlyTheGamesFields_data()
{
    addGameRows();
}

// The window shows, the load reads and the save writes exactly the fields the game keeps: every
// field of the tests' own layout of the game, and no other, slots beyond the game's and uses of a
// game without them included.
void TestGameInfo::layoutKeepsExactlyTheGamesFields()
{
    QFETCH(GameKind, game);
    const quenfar::GameLayout &layout = quenfar::layoutOf(game);
    const fixture::Layout tested = fixture::layoutFor(game);
    for (std::size_t kind = 0; kind < quenfar::FieldKindCount; ++kind) {
        const bool perSlot =
            FieldKind(kind) == FieldKind::Item || FieldKind(kind) == FieldKind::ItemExtra;
        const int lastSlot = perSlot ? quenfar::CharacterSheet::SlotCount : 0;
        for (int slot = perSlot ? 1 : 0; slot <= lastSlot; ++slot) {
            const quenfar::SheetField field{FieldKind(kind), slot};
            QVERIFY2(layout.keeps(field) == (fixture::placeOf(tested, field).offset >= 0),
                     qPrintable(quenfar::fieldName(field)));
        }
    }
}

void TestGameInfo::gameOfFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<GameKind>>("game");
    const std::optional<GameKind> none;
    QTest::newRow("Quenfar 1 file") << "/saves/hero.tpw" << std::optional(GameKind::QF1);
    QTest::newRow("Quenfar 1 in capitals") << "HERO.TPW" << std::optional(GameKind::QF1);
    QTest::newRow("Quenfar 1 with dots in the name")
        << "/saves/my.old.hero.tpw" << std::optional(GameKind::QF1);
    QTest::newRow("Quenfar 2 file") << "/saves/hero.tw" << std::optional(GameKind::QF2);
    QTest::newRow("Quenfar 2 in mixed case") << "Hero.Tw" << std::optional(GameKind::QF2);
    QTest::newRow("roster") << "/games/qf3/THIEVES.INF" << std::optional(GameKind::QF3);
    QTest::newRow("roster in small letters") << "thieves.inf" << std::optional(GameKind::QF3);
    QTest::newRow("other .inf file") << "/games/qf3/SETUP.INF" << none;
    QTest::newRow("roster name with a suffix") << "THIEVES.INF.bak" << none;
    QTest::newRow("copy of a character") << "hero.tpw.bak" << none;
    QTest::newRow("suffix alone as the name") << "/saves/tpw" << none;
    QTest::newRow("longer suffix") << "hero.twx" << none;
    QTest::newRow("folder named like a character") << "/saves/hero.tpw/notes.txt" << none;
}

void TestGameInfo::gameOfFile()
{
    QFETCH(QString, path);
    QFETCH(std::optional<GameKind>, game);
    QCOMPARE(quenfar::gameOfFile(path), game);
}

void TestGameInfo::nameFilterListsTheGamesFiles_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Quenfar 1") << GameKind::QF1 << "hero.tpw";
    QTest::newRow("Quenfar 1 in capitals") << GameKind::QF1 << "HERO.TPW";
    QTest::newRow("Quenfar 2") << GameKind::QF2 << "hero.tw";
    QTest::newRow("Quenfar 2 in capitals") << GameKind::QF2 << "HERO.TW";
    QTest::newRow("Quenfar 3") << GameKind::QF3 << "THIEVES.INF";
    QTest::newRow("Quenfar 3 in small letters") << GameKind::QF3 << "thieves.inf";
}

// The open dialog lists a file exactly when the game's own matcher claims it, so the dialog never
// hides a file of the game and never offers one the wrong-game question would ask about.
void TestGameInfo::nameFilterListsTheGamesFiles()
{
    QFETCH(GameKind, game);
    QFETCH(QString, fileName);
    for (const quenfar::GameInfo &info : quenfar::allGames()) {
        const bool ofThisGame = info.kind == game;
        QCOMPARE(filterLists(quenfar::nameFilterOf(info), fileName), ofThisGame);
        QCOMPARE(quenfar::gameOfFile(fileName) == info.kind, ofThisGame);
    }
}

void TestGameInfo::descriptionFitsTheSheetAndTheFile_data()
{
    addGameRows();
}

// What a game's description says has to fit the rest of the program: its slots the sheet's, its
// item codes one byte with "None" at 0, every field inside one roster record, and the game found
// again by its number.
void TestGameInfo::descriptionFitsTheSheetAndTheFile()
{
    QFETCH(GameKind, game);
    const quenfar::GameInfo &info = gameInfo(game);
    QCOMPARE(quenfar::findGame(game), &info);
    QCOMPARE(info.kind, game);
    QVERIFY(info.itemSlots >= 1 && info.itemSlots <= quenfar::CharacterSheet::SlotCount);
    QVERIFY(info.highestItemCode >= 1 && info.highestItemCode <= 255);
    QCOMPARE(info.items->items.front().name, QStringView(u"None"));
    QVERIFY(!info.items->hasUsesFlags || info.hasUses);
    if (info.isRoster())
        QVERIFY(quenfar::layoutOf(game).span <= info.recordSize);
    QCOMPARE(info.fileSuffix.isEmpty(), !info.fileName.isEmpty());
}

QTEST_GUILESS_MAIN(TestGameInfo)
#include "tst_gameinfo.moc"
