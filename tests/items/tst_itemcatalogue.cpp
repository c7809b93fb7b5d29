// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gameinfo.h"
#include "items/itemcatalogue.h"
#include "tests/support/expecteditems.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTest>

using quenfar::GameKind;
using quenfar::ItemCatalogue;

namespace {

// The table a window of this kind fills its catalogue from, as the window finds it through its
// game; none for a kind that is no game's.
const quenfar::ItemTable *tableOfKind(int intType)
{
    // The cast accepts numbers that belong to no game; findGame answers those with null, which the
    // unknown-kind tests rely on.
    const quenfar::GameInfo *game = quenfar::findGame(GameKind(intType));
    // Null is a meaningful result here: passed on to InitItemData it stands for "no table" and
    // must leave the catalogue empty.
    return game ? game->items : nullptr;
}

ItemCatalogue filledCatalogue(int intType)
{
    // Each call fills a new catalogue, so no test can see rows left by another. The test of
    // refilling can't use this helper, because it needs one object that is filled several times.
    ItemCatalogue catalogue;
    catalogue.InitItemData(tableOfKind(intType));
    return catalogue;
}

// Turns a brace list into a QSet so that single codes can be joined to a codeRange with the |
// operator.
QSet<int> codeSet(std::initializer_list<int> codes)
{
    return QSet<int>(codes.begin(), codes.end());
}

// Both ends are included: codeRange(224, 239) gives 16 codes. A last code below the first gives an
// empty set.
QSet<int> codeRange(int first, int last)
{
    QSet<int> codes;
    for (int code = first; code <= last; ++code)
        codes.insert(code);
    return codes;
}

// The codes that quenfar2FlagIsSetAtEveryOtherCode skips. The rows of
// quenfar2FlagIsClearAtTheNineListedItems_data list the same nine codes with their names, so a
// change to one list must be made in the other.
const QSet<int> Quenfar2CodesWithoutUsesFlag = codeSet({0, 12, 18, 56, 80, 89, 93, 99, 107});

// Six single codes and the 16 of the range make 22.
const QSet<int> Quenfar3PlaceholderCodes =
    codeSet({151, 154, 155, 178, 179, 180}) | codeRange(224, 239);

} // namespace

// Every test fills its own catalogues and there is no init or cleanup, so the tests can run in any
// order or alone. Some expectations are written out here as literals, while others come from
// expecteditems, which covers the tables whole.
class TestItemCatalogue : public QObject {
    Q_OBJECT

private slots:
    void fillsExactlyTheCodesOfItsKind_data();
    void fillsExactlyTheCodesOfItsKind();
    void namesTheEdgeCaseCodes_data();
    void namesTheEdgeCaseCodes();
    void unknownKindLeavesEveryCellEmpty_data();
    void unknownKindLeavesEveryCellEmpty();
    void refillingWithAnotherKindDropsTheOldRows();
    void catalogueOfTheSameGameHoldsNoCopyOfItsTable_data();
    void catalogueOfTheSameGameHoldsNoCopyOfItsTable();
    void quenfar2FlagIsClearAtTheNineListedItems_data();
    void quenfar2FlagIsClearAtTheNineListedItems();
    void quenfar2FlagIsSetAtEveryOtherCode();
    void noUsesFlagsOutsideQuenfar2_data();
    void noUsesFlagsOutsideQuenfar2();
    void namesAreUniqueApartFromThePlaceholder_data();
    void namesAreUniqueApartFromThePlaceholder();
    void quenfar3DiffersFromQuenfar2AtExactlyTheListedCodes();
    void sharedCodesCarryTheSameNameInAllTables_data();
    void sharedCodesCarryTheSameNameInAllTables();
    void allThreeTablesAgreeOnlyAtTheSharedCodes();
    void eachTableMatchesTheGameWhole_data();
    void eachTableMatchesTheGameWhole();
};

// Each kind fills every code up to its highest with a non-empty name, leaves the rows above
// empty, and lists those names in code order.
void TestItemCatalogue::fillsExactlyTheCodesOfItsKind_data()
{
    QTest::addColumn<int>("intType");
    QTest::addColumn<int>("highestCode");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");

    for (const quenfar::GameInfo &game : quenfar::allGames()) {
        // The position in this list is the item code, so the highest code is the size less one:
        // 128 names would give 127.
        const QStringList names = expecteditems::itemsOf(game.kind).names;
        QTest::addRow("Quenfar %d", quenfar::gameNumber(game.kind))
            << quenfar::gameNumber(game.kind) << int(names.size()) - 1 << names.value(0)
            << names.value(names.size() - 1);
    }
}

void TestItemCatalogue::fillsExactlyTheCodesOfItsKind()
{
    QFETCH(int, intType);
    QFETCH(int, highestCode);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);

    const ItemCatalogue catalogue = filledCatalogue(intType);
    // The highest code is stated in the game's info and also follows from the table in the
    // catalogue. Both are held to the expected list, so the two cannot drift apart when a table
    // grows.
    QCOMPARE(quenfar::gameInfo(GameKind(intType)).highestItemCode, highestCode);
    QCOMPARE(catalogue.highestCode(), highestCode);

    const QStringList names = catalogue.names();
    QCOMPARE(names.size(), highestCode + 1);
    QCOMPARE(names.first(), firstName);
    QCOMPARE(names.last(), lastName);
    // The list has no gaps: the entry at position n is the name of code n. A placeholder "x"
    // counts as a name here, so it does not fail the check for emptiness.
    for (int code = 0; code <= highestCode; ++code) {
        QVERIFY2(!catalogue.name(code).isEmpty(), qPrintable(QString::number(code)));
        QCOMPARE(names.at(code), catalogue.name(code));
    }
    // Starts at the first row that the table leaves unfilled and runs to the end of the grid, so a
    // stray name or flag above the highest code is caught.
    for (int code = highestCode + 1; code < ItemCatalogue::RowCount; ++code) {
        QVERIFY2(catalogue.name(code).isEmpty(), qPrintable(QString::number(code)));
        QVERIFY2(catalogue.usesFlag(code).isEmpty(), qPrintable(QString::number(code)));
    }
    // Codes outside the grid must read as empty and not fail: -1 lies just below it, RowCount is
    // the first index past it, and 255 and 256 lie on either side of the limit of one byte.
    for (int code : {-1, ItemCatalogue::RowCount, 255, 256}) {
        QVERIFY(catalogue.name(code).isEmpty());
        QVERIFY(catalogue.usesFlag(code).isEmpty());
        QVERIFY(!catalogue.presetsUses(code));
    }
}

// Names are kept letter for letter at the codes where the games differ or spell oddly.
void TestItemCatalogue::namesTheEdgeCaseCodes_data()
{
    QTest::addColumn<int>("intType");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expectedName");

    // Code 8 tells the first game from the other two, so a catalogue filled from the wrong game's
    // table shows up at once.
    QTest::newRow("QF1 8") << 1 << 8 << "Mace";
    QTest::newRow("QF2 8") << 2 << 8 << "Long Bow";
    QTest::newRow("QF3 8") << 3 << 8 << "Long Bow";
    QTest::newRow("QF1 18 full stop") << 1 << 18 << "Leather Glvs.";
    QTest::newRow("QF2 18 no full stop") << 2 << 18 << "Leather Glvs";
    QTest::newRow("QF3 18") << 3 << 18 << "Leather Gloves";
    QTest::newRow("QF1 28 brackets") << 1 << 28 << "Bracers [6]";
    QTest::newRow("QF1 65 brackets") << 1 << 65 << "Bracers [4]";
    QTest::newRow("QF2 28 brackets") << 2 << 28 << "Bracers [6]";
    QTest::newRow("QF2 60 brackets") << 2 << 60 << "Bracers [4]";
    QTest::newRow("QF3 28") << 3 << 28 << "Mthr Bracers";
    QTest::newRow("QF1 27") << 1 << 27 << "Samurai Fgn";
    // This row and the next differ only in the case of one letter. QString comparison is
    // case-sensitive, so the two tables cannot share one spelling.
    QTest::newRow("QF2 68 capital") << 2 << 68 << "Kato's Bracer";
    QTest::newRow("QF3 68 small") << 3 << 68 << "Kato's bracer";
    QTest::newRow("QF2 69") << 2 << 69 << "Sorcerstaff";
    // The odd spellings in these rows are the expected values. Tidying one, here or in the item
    // table, breaks the match.
    QTest::newRow("QF3 69") << 3 << 69 << "Sorerstaff";
    QTest::newRow("QF2 70 no apostrophe") << 2 << 70 << "Galts Flute";
    QTest::newRow("QF3 70 apostrophe") << 3 << 70 << "Galt's Flute";
    QTest::newRow("QF2 1") << 2 << 1 << "Torch";
    // The exclamation mark keeps this name apart from "Torch" at code 1. Without it the Quenfar 2
    // table would hold a duplicate and namesAreUniqueApartFromThePlaceholder would fail.
    QTest::newRow("QF2 112 bang") << 2 << 112 << "Torch!";
    QTest::newRow("QF2 118 bang") << 2 << 118 << "Dagger!";
    QTest::newRow("QF1 112") << 1 << 112 << "Onyx Key";
    QTest::newRow("QF3 112") << 3 << 112 << "Crystal Lens";
    QTest::newRow("QF3 127") << 3 << 127 << "Titan Shield";
    QTest::newRow("QF3 128") << 3 << 128 << "Titan Helm";
    // Codes 150 to 152 put a placeholder between two real names, and 239 and 240 mark the end of
    // the long placeholder run, so an entry lost or added nearby moves a name off its code.
    QTest::newRow("QF3 150") << 3 << 150 << "Magic Triangle";
    QTest::newRow("QF3 151") << 3 << 151 << "x";
    QTest::newRow("QF3 152") << 3 << 152 << "Hammer of Wrath";
    QTest::newRow("QF3 212") << 3 << 212 << "Trothh Lacne";
    QTest::newRow("QF3 239") << 3 << 239 << "x";
    QTest::newRow("QF3 240") << 3 << 240 << "Mthr Suit";
    QTest::newRow("QF3 244") << 3 << 244 << "Holy Missle";
    QTest::newRow("QF3 245") << 3 << 245 << "Gods' Blade";
    QTest::newRow("QF3 248") << 3 << 248 << "Horn of Gods";
}

void TestItemCatalogue::namesTheEdgeCaseCodes()
{
    QFETCH(int, intType);
    QFETCH(int, code);
    QFETCH(QString, expectedName);

    QCOMPARE(filledCatalogue(intType).name(code), expectedName);
}

// A kind the editor does not know writes no cell at all.
void TestItemCatalogue::unknownKindLeavesEveryCellEmpty_data()
{
    QTest::addColumn<int>("intType");

    QTest::newRow("0") << 0;
    // The number follows GameCount, so this row still names an unknown kind after a game is added.
    QTest::addRow("%d, one past the last game", quenfar::GameCount + 1) << quenfar::GameCount + 1;
    QTest::newRow("-1") << -1;
    // 258 is 256 + 2. If the kind were cut down to one byte on the way to the lookup, it would
    // become 2 and fill the catalogue with Quenfar 2 items.
    QTest::newRow("258 (2 in the low byte)") << 258;
}

void TestItemCatalogue::unknownKindLeavesEveryCellEmpty()
{
    QFETCH(int, intType);

    const ItemCatalogue catalogue = filledCatalogue(intType);
    // Shows that the lookup itself finds no game, so the empty catalogue below is the result of a
    // null table.
    QVERIFY(!quenfar::findGame(GameKind(intType)));
    // An empty catalogue reports -1 and not 0, since 0 is a real code ("None"). The rule that
    // names() holds highestCode() + 1 entries then still gives 0.
    QCOMPARE(catalogue.highestCode(), -1);
    QVERIFY(catalogue.names().isEmpty());
    for (int code = 0; code < ItemCatalogue::RowCount; ++code) {
        QVERIFY2(catalogue.name(code).isEmpty(), qPrintable(QString::number(code)));
        QVERIFY2(catalogue.usesFlag(code).isEmpty(), qPrintable(QString::number(code)));
        QVERIFY(!catalogue.presetsUses(code));
    }
}

// Filling again leaves only the new kind's cells, never rows or flags of the previous kind.
void TestItemCatalogue::refillingWithAnotherKindDropsTheOldRows()
{
    ItemCatalogue catalogue;
    // The larger table goes in first. Quenfar 3 has names at 128 and 248, where Quenfar 1 has
    // none, so only a real clearing empties them; in the opposite order the new names would
    // overwrite the old ones and hide a missing clear.
    catalogue.InitItemData(tableOfKind(3));
    catalogue.InitItemData(tableOfKind(1));
    QCOMPARE(catalogue.highestCode(), 127);
    QCOMPARE(catalogue.name(8), QStringLiteral("Mace"));
    QVERIFY(catalogue.name(128).isEmpty());
    QVERIFY(catalogue.name(248).isEmpty());

    // The same idea for flags: code 1 carries "True" in Quenfar 2, and Quenfar 3 has no flags to
    // write over it.
    catalogue.InitItemData(tableOfKind(2));
    catalogue.InitItemData(tableOfKind(3));
    QVERIFY(catalogue.usesFlag(1).isEmpty());
    QVERIFY(!catalogue.presetsUses(1));

    // Kind 0 has no table, so this fills from null, which must clear the Quenfar 3 rows as well.
    catalogue.InitItemData(tableOfKind(0));
    QCOMPARE(catalogue.highestCode(), -1);
    QVERIFY(catalogue.name(0).isEmpty());
    QVERIFY(catalogue.names().isEmpty());
}

void TestItemCatalogue::catalogueOfTheSameGameHoldsNoCopyOfItsTable_data()
{
    QTest::addColumn<int>("intType");

    for (const quenfar::GameInfo &game : quenfar::allGames())
        QTest::addRow("Quenfar %d", quenfar::gameNumber(game.kind))
            << quenfar::gameNumber(game.kind);
}

// Every editor window holds a catalogue of its own, filled from its game's table: the catalogues
// of one game share the list of names the window's selectors show, instead of each holding a
// copy of it, and another game's catalogue holds its own names.
void TestItemCatalogue::catalogueOfTheSameGameHoldsNoCopyOfItsTable()
{
    QFETCH(int, intType);

    // Both catalogues are kept alive side by side, as two open windows of one game would keep
    // them.
    const ItemCatalogue first = filledCatalogue(intType);
    const ItemCatalogue second = filledCatalogue(intType);
    // isSharedWith is true only when both lists use the same data block. Equal contents in
    // separate copies would fail here, though they would pass the comparison on the next line.
    QVERIFY(second.names().isSharedWith(first.names()));
    QCOMPARE(second.names(), first.names());
    // Picks the next game and wraps round at the end: with three games 1 gives 2, 2 gives 3, and 3
    // gives 3 % 3 + 1 = 1. This needs game numbers that run from 1 without gaps.
    const int other = intType % int(quenfar::allGames().size()) + 1;
    QVERIFY(!filledCatalogue(other).names().isSharedWith(first.names()));
}

// The nine Quenfar 2 items whose pick sets the uses to 0 carry the flag "False".
void TestItemCatalogue::quenfar2FlagIsClearAtTheNineListedItems_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("0") << 0 << "None";
    QTest::newRow("12") << 12 << "Leather Armor";
    QTest::newRow("18") << 18 << "Leather Glvs";
    QTest::newRow("56") << 56 << "Bolldozer Fgn";
    QTest::newRow("80") << 80 << "Ring of Return";
    QTest::newRow("89") << 89 << "Crystal Sword";
    QTest::newRow("93") << 93 << "Drums of Death";
    QTest::newRow("99") << 99 << "Mastermage Fgn";
    QTest::newRow("107") << 107 << "Thor's Hammer";
}

void TestItemCatalogue::quenfar2FlagIsClearAtTheNineListedItems()
{
    QFETCH(int, code);
    QFETCH(QString, expectedName);

    const ItemCatalogue catalogue = filledCatalogue(2);
    QCOMPARE(catalogue.name(code), expectedName);
    // "False" is stored text and differs from the empty flag of a catalogue without flags.
    // presetsUses answers false for both, so the text has to be checked separately.
    QCOMPARE(catalogue.usesFlag(code), QStringLiteral("False"));
    QVERIFY(!catalogue.presetsUses(code));
}

// Every other Quenfar 2 code, neighbours of the clear ones included, carries "True".
void TestItemCatalogue::quenfar2FlagIsSetAtEveryOtherCode()
{
    const ItemCatalogue catalogue = filledCatalogue(2);
    int setCount = 0;
    for (int code = 0; code <= 127; ++code) {
        if (Quenfar2CodesWithoutUsesFlag.contains(code))
            continue;
        QCOMPARE(catalogue.usesFlag(code), QStringLiteral("True"));
        QVERIFY2(catalogue.presetsUses(code), qPrintable(QString::number(code)));
        ++setCount;
    }
    // Codes 0 to 127 are 128, less the nine skipped ones. The count guards the skip list: a tenth
    // code from this range added to it would give 118 and fail, where the loop alone would just
    // check less.
    QCOMPARE(setCount, 119);
}

// Quenfar 1 and Quenfar 3 catalogues hold no flag, so no pick presets uses.
void TestItemCatalogue::noUsesFlagsOutsideQuenfar2_data()
{
    QTest::addColumn<int>("intType");

    QTest::newRow("Quenfar 1") << 1;
    QTest::newRow("Quenfar 3") << 3;
}

void TestItemCatalogue::noUsesFlagsOutsideQuenfar2()
{
    QFETCH(int, intType);

    const ItemCatalogue catalogue = filledCatalogue(intType);
    // Covers every row of the grid, not only those up to highestCode(), so a flag beside an
    // unnamed row is found too.
    for (int code = 0; code < ItemCatalogue::RowCount; ++code) {
        QVERIFY2(catalogue.usesFlag(code).isEmpty(), qPrintable(QString::number(code)));
        QVERIFY(!catalogue.presetsUses(code));
    }
}

// Within a table only the Quenfar 3 placeholder "x" repeats, and it stands at exactly its 22
// codes.
void TestItemCatalogue::namesAreUniqueApartFromThePlaceholder_data()
{
    QTest::addColumn<int>("intType");
    QTest::addColumn<QSet<int>>("placeholderCodes");

    // An empty set forbids the placeholder: a single "x" in this table would make the final
    // comparison fail.
    QTest::newRow("Quenfar 1") << 1 << QSet<int>{};
    QTest::newRow("Quenfar 2") << 2 << QSet<int>{};
    QTest::newRow("Quenfar 3") << 3 << Quenfar3PlaceholderCodes;
}

void TestItemCatalogue::namesAreUniqueApartFromThePlaceholder()
{
    QFETCH(int, intType);
    QFETCH(QSet<int>, placeholderCodes);

    const ItemCatalogue catalogue = filledCatalogue(intType);
    QHash<QString, int> firstCodeOfName;
    QSet<int> foundPlaceholders;
    for (int code = 0; code <= catalogue.highestCode(); ++code) {
        const QString name = catalogue.name(code);
        // Placeholders are set aside before the lookup; otherwise the second "x" would be reported
        // as a duplicate name.
        if (name == QLatin1String("x")) {
            foundPlaceholders.insert(code);
            continue;
        }
        const auto earlier = firstCodeOfName.constFind(name);
        // The message checks for the end iterator itself, so it can be built for a passing check
        // without dereferencing it.
        QVERIFY2(earlier == firstCodeOfName.constEnd(),
                 qPrintable(QStringLiteral("%1 at codes %2 and %3")
                                .arg(name)
                                .arg(earlier == firstCodeOfName.constEnd() ? -1 : *earlier)
                                .arg(code)));
        // Inserting can invalidate the iterator found above, so it comes after the last use of
        // that iterator.
        firstCodeOfName.insert(name, code);
    }
    // Works in both directions: a placeholder at an unlisted code fails, and so does a listed code
    // that has been given a real name.
    QCOMPARE(foundPlaceholders, placeholderCodes);
}

// Among codes 0 to 127 the Quenfar 3 table has names of its own at exactly 34 codes and repeats
// the Quenfar 2 name everywhere else.
void TestItemCatalogue::quenfar3DiffersFromQuenfar2AtExactlyTheListedCodes()
{
    const QSet<int> expectedDifferences =
        codeSet({18, 28, 30, 31, 56, 60, 68, 69, 70, 77, 80, 82, 93, 95, 99}) | codeRange(109, 127);
    // Checks the list above before it is used: 15 single codes and 19 from the range. A code typed
    // twice would vanish in the set and leave fewer than 34.
    QCOMPARE(expectedDifferences.size(), 34);

    const ItemCatalogue quenfar2 = filledCatalogue(2);
    const ItemCatalogue quenfar3 = filledCatalogue(3);
    QSet<int> differences;
    for (int code = 0; code <= 127; ++code) {
        // The comparison is exact, so small changes count: code 18 is in the set for "Leather
        // Glvs" against "Leather Gloves". Code 8 is "Long Bow" in both and stays out.
        if (quenfar2.name(code) != quenfar3.name(code))
            differences.insert(code);
    }
    QCOMPARE(differences, expectedDifferences);
}

// The seventeen codes 0 to 7 and 9 to 17 carry the same named items in every game.
void TestItemCatalogue::sharedCodesCarryTheSameNameInAllTables_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expectedName");

    // Code 8 is left out because Quenfar 1 has "Mace" there and the other two have "Long Bow".
    const QList<std::pair<int, QString>> shared = {
        {0, "None"},        {1, "Torch"},        {2, "Lamp"},          {3, "Broadsword"},
        {4, "Short Sword"}, {5, "Dagger"},       {6, "War Axe"},       {7, "Halbard"},
        {9, "Staff"},       {10, "Buckler"},     {11, "Tower Shield"}, {12, "Leather Armor"},
        {13, "Chain Mail"}, {14, "Scale Armor"}, {15, "Plate Armor"},  {16, "Robes"},
        {17, "Helm"},
    };
    for (const auto &[code, name] : shared)
        QTest::addRow("%d", code) << code << name;
}

void TestItemCatalogue::sharedCodesCarryTheSameNameInAllTables()
{
    QFETCH(int, code);
    QFETCH(QString, expectedName);

    for (int intType : {1, 2, 3})
        QCOMPARE(filledCatalogue(intType).name(code), expectedName);
}

// Beyond the shared codes the three games agree only at 19, 20, 23 to 26, 29, 32 to 35, 37 and
// 40, so a table shifted or swapped by a code shows up here.
void TestItemCatalogue::allThreeTablesAgreeOnlyAtTheSharedCodes()
{
    // The union holds 8 + 9 + 5 + 4 + 4 = 30 codes. Code 18 is missing from it because each game
    // spells that name differently.
    const QSet<int> expectedAgreement = codeRange(0, 7) | codeRange(9, 17) |
                                        codeSet({19, 20, 29, 37, 40}) | codeRange(23, 26) |
                                        codeRange(32, 35);

    const ItemCatalogue quenfar1 = filledCatalogue(1);
    const ItemCatalogue quenfar2 = filledCatalogue(2);
    const ItemCatalogue quenfar3 = filledCatalogue(3);
    QSet<int> agreement;
    for (int code = 0; code <= 127; ++code) {
        // Two comparisons are enough: if the first equals the second and the second equals the
        // third, all three agree.
        if (quenfar1.name(code) == quenfar2.name(code) &&
            quenfar2.name(code) == quenfar3.name(code))
            agreement.insert(code);
    }
    QCOMPARE(agreement, expectedAgreement);
}

void TestItemCatalogue::eachTableMatchesTheGameWhole_data()
{
    QTest::addColumn<int>("intType");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("usesFlags");

    for (const quenfar::GameInfo &game : quenfar::allGames()) {
        const expecteditems::Items items = expecteditems::itemsOf(game.kind);
        // Every row starts with an empty flag and only the codes in presets are overwritten, so a
        // game with no presets expects an empty column. The presets must not outnumber RowCount,
        // since the loop writes by index.
        QStringList flags(ItemCatalogue::RowCount, QString());
        for (qsizetype code = 0; code < items.presets.size(); ++code)
            flags[code] = items.presets[code] ? QStringLiteral("True") : QStringLiteral("False");
        QTest::addRow("Quenfar %d", quenfar::gameNumber(game.kind))
            << quenfar::gameNumber(game.kind) << items.names << flags;
    }
}

// Every name of each table, letter for letter at its own code, and every Quenfar 2 uses flag, as
// the games have them; the rows and flags a table lacks stay empty.
void TestItemCatalogue::eachTableMatchesTheGameWhole()
{
    QFETCH(int, intType);
    QFETCH(QStringList, names);
    QFETCH(QStringList, usesFlags);

    const ItemCatalogue catalogue = filledCatalogue(intType);
    QCOMPARE(catalogue.names(), names);
    QStringList flags;
    for (int code = 0; code < ItemCatalogue::RowCount; ++code) {
        // value() gives an empty string past the end of the list, so the same line also checks
        // that the rows above the highest code are empty.
        QCOMPARE(catalogue.name(code), names.value(code));
        // The flag is appended first because the next line reads it back with last(). Only "True"
        // may preset uses; "False" and empty both mean no.
        flags << catalogue.usesFlag(code);
        QCOMPARE(catalogue.presetsUses(code), flags.last() == QStringLiteral("True"));
    }
    QCOMPARE(flags, usesFlags);
}

// Runs without an application object, which is enough because these tests only read tables. A test
// that needs an event loop or widgets would need a different main macro.
QTEST_APPLESS_MAIN(TestItemCatalogue)

#include "tst_itemcatalogue.moc"
