// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/testgames.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace fixture {

namespace {

// Builds the tests' table of games and answers questions about its rows. The layout functions
// spell out each game's offsets, and the rows join them to a sample character and to what the
// editor shows. Lookups go through findTestGame, which picks a row by the game's number; the
// TestGame methods then derive record starts, field offsets and whole files from it, leaving the
// byte work to characterBytes. The table is filled during static initialisation, so static
// initialisers of other source files must not ask for a game.
Place at(FieldKind kind, int offset, Width width, int slot = 0)
{
    return {{kind, slot}, offset, width};
}

// The places come out in the order the load reads them, which need not follow the offsets: Quenfar
// 3 passes 35, 33, 39, 37, so its maximum hit points are read at 35 before the current ones at 33.
QList<Place> pointsAt(int hpMax, int hpCurrent, int spCurrent, int spMax)
{
    return {at(FieldKind::HitPointsMax, hpMax, Width::Int16),
            at(FieldKind::HitPointsCurrent, hpCurrent, Width::Int16),
            at(FieldKind::SpellPointsCurrent, spCurrent, Width::Int16),
            at(FieldKind::SpellPointsMax, spMax, Width::Int16)};
}

QList<Place> moneyAt(int experience, int gold)
{
    return {at(FieldKind::Experience, experience, Width::Int32),
            at(FieldKind::Gold, gold, Width::Int32)};
}

Layout quenfar1()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(45, 47, 49, 51);
    const int codes[] = {53, 55, 57, 59, 61, 63, 65, 67};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
    order += moneyAt(69, 73);
    // Nothing is zeroed, so the bytes between the codes (54, 56 and so on) belong to no field.
    // Gold starts at 73 and takes 4 bytes, hence the end at 77.
    return {GameKind::QF1, order, {}, 77, 127, 8};
}

Layout quenfar2()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(35, 37, 39, 41);
    const int codes[] = {43, 45, 47, 49, 51, 53, 55, 57};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
    const int uses[] = {59, 60, 61, 62, 63, 64, 65, 66};
    for (int slot = 1; slot <= 8; ++slot)
        order += at(FieldKind::ItemExtra, uses[slot - 1], Width::Uses, slot);
    order += moneyAt(67, 71);
    // Each code, at 43, 45 and so on to 57, is followed by a byte that a save zeroes although no
    // field reads it.
    return {GameKind::QF2, order, {44, 46, 48, 50, 52, 54, 56, 58}, 75, 127, 8};
}

// One record of a roster, offsets from the record's start.
Layout quenfar3()
{
    QList<Place> order{at(FieldKind::Name, 0, Width::Name)};
    order += pointsAt(35, 33, 39, 37);
    const int codes[] = {49, 52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82};
    const int uses[] = {50, 53, 56, 59, 62, 65, 68, 71, 74, 77, 80, 83};
    // A slot takes three bytes, the last covered by no field: slot 1 has its code at 49 and its
    // uses at 50, and leaves 51. Code and uses are read slot by slot, not all codes first as in
    // Quenfar 2.
    for (int slot = 1; slot <= 12; ++slot) {
        order += at(FieldKind::Item, codes[slot - 1], Width::Code, slot);
        order += at(FieldKind::ItemExtra, uses[slot - 1], Width::Uses, slot);
    }
    order += moneyAt(21, 25);
    return {GameKind::QF3, order, {}, 84, 248, 12};
}

// The codes the valid sheet has held in every game: within each game's list, and none of them a
// code of the samples.
constexpr std::array<int, 12> CodesFrom100 = {100, 101, 102, 103, 104, 105,
                                              106, 107, 108, 109, 110, 111};

// Every game, in the order of their numbers, one row each.
const TestGame Games[] = {
    {
        .kind = GameKind::QF1,
        .title = QStringLiteral("Quenfar 1"),
        .layout = quenfar1(),
        .recordSize = 0,
        .presetsUses = false,
        .fileName = QStringLiteral("hero.tpw"),
        .filter = QStringLiteral("Quenfar 1 (*.tpw)"),
        .menuCaption = QStringLiteral("Edit a Quenfar &1 Character"),
        .namedLike = QStringLiteral("a name ending in .tpw"),
        .sample = quenfar1Sample(),
        .fileLength = 96,
        .sampleRecords = {},
        .validItems = CodesFrom100,
        .outerSize = QSize(417, 308),
        .titleLeft = 60,
    },
    {
        .kind = GameKind::QF2,
        .title = QStringLiteral("Quenfar 2"),
        .layout = quenfar2(),
        .recordSize = 0,
        .presetsUses = true,
        .fileName = QStringLiteral("rogue.tw"),
        .filter = QStringLiteral("Quenfar 2 (*.tw)"),
        .menuCaption = QStringLiteral("Edit a Quenfar &2 Character"),
        .namedLike = QStringLiteral("a name ending in .tw"),
        .sample = quenfar2Sample(),
        .fileLength = 96,
        .sampleRecords = {},
        .validItems = CodesFrom100,
        .outerSize = QSize(467, 308),
        .titleLeft = 85,
    },
    {
        .kind = GameKind::QF3,
        .title = QStringLiteral("Quenfar 3"),
        .layout = quenfar3(),
        .recordSize = RecordSize,
        .presetsUses = false,
        .fileName = QStringLiteral("THIEVES.INF"),
        .filter = QStringLiteral("Quenfar 3 (Thieves.inf)"),
        .menuCaption = QStringLiteral("Edit a Quenfar &3 Character"),
        .namedLike = QStringLiteral("the name thieves.inf"),
        .sample = quenfar3Sample(2, "Beta"),
        .fileLength = 0,
        .sampleRecords = {quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta"),
                          quenfar3Sample(3, "Gamma")},
        .validItems = CodesFrom100,
        .outerSize = QSize(466, 400),
        .titleLeft = 84,
    },
};

// testGames() makes a span of GameCount rows over this array, so a shorter table would let it run
// past the end.
static_assert(std::size(Games) == quenfar::GameCount, "a row for every game");

const TestGame *findTestGame(GameKind kind)
{
    const int number = quenfar::gameNumber(kind);
    // A kind can be cast from any number, so the range is checked before the number becomes an
    // index; game 1 is row 0.
    if (number < 1 || number > int(std::size(Games)))
        return nullptr;
    const TestGame &game = Games[number - 1];
    // Both kinds are compared, since a row can stand in the right place and still carry another
    // game's layout.
    if (game.kind != kind || game.layout.kind != kind)
        qFatal("the tests' row %d is not Quenfar %d's", number, number);
    return &game;
}

} // namespace

std::span<const TestGame> testGames()
{
    // Runs once, at the first call: visiting every number makes a misplaced row stop the program
    // before a suite gets the table. The span relies on the rows lying side by side in number
    // order.
    static const std::span<const TestGame> games = [] {
        for (int number = 1; number <= quenfar::GameCount; ++number)
            testGame(GameKind(number));
        return std::span<const TestGame>(findTestGame(GameKind(1)), quenfar::GameCount);
    }();
    return games;
}

QList<GameKind> gameKinds()
{
    QList<GameKind> kinds;
    for (const TestGame &game : testGames())
        kinds.append(game.kind);
    return kinds;
}

const TestGame &testGame(GameKind kind)
{
    const TestGame *game = findTestGame(kind);
    if (!game)
        qFatal("the tests know no game %d", quenfar::gameNumber(kind));
    return *game;
}

Layout layoutFor(GameKind kind)
{
    return testGame(kind).layout;
}

qint64 startOf(GameKind kind, int recordNumber)
{
    return testGame(kind).startOf(recordNumber);
}

bool TestGame::hasUses() const
{
    // Derived from the layout, so it holds for Quenfar 2 and 3. It is separate from presetsUses,
    // which is false for Quenfar 3 although its slots store uses.
    return std::ranges::any_of(layout.loadOrder, [](const Place &place) {
        return place.field.kind == FieldKind::ItemExtra;
    });
}

Character TestGame::characterAt(int record) const
{
    return isRoster() ? sampleRecords.at(record - 1) : sample;
}

qint64 TestGame::startOf(int record) const
{
    return isRoster() ? qint64(record - 1) * recordSize : 0;
}

qint64 TestGame::offsetInSample(SheetField field) const
{
    const Place place = placeOf(layout, field);
    // The -1 has to be caught before the start is added: in the roster it would otherwise become
    // 120 - 1 = 119, a plausible offset. Gold of Quenfar 3 gives 120 + 25 = 145.
    return place.offset < 0 ? -1 : startOf(sampleRecord()) + place.offset;
}

QByteArray TestGame::sampleFile() const
{
    return fileWith(sample);
}

QByteArray TestGame::fileWith(const Character &character) const
{
    return isRoster() ? fileWith(character, characterAt(1), characterAt(3))
                      : fileWith(character, {}, {});
}

QByteArray TestGame::fileWith(const Character &character, const Character &before,
                              const Character &after) const
{
    if (!isRoster())
        return characterBytes(kind, character, fileLength);
    // The character goes second because sampleRecord() is 2 and offsetInSample() counts from
    // there; three records make 360 bytes.
    return characterBytes(kind, before, recordSize) + characterBytes(kind, character, recordSize) +
           characterBytes(kind, after, recordSize);
}

QString TestGame::captionSuffix(int record) const
{
    return isRoster() ? QStringLiteral(" (Character # %1)").arg(record) : QString();
}

Character quenfar1Sample()
{
    Character c;
    c.name = "Aldric";
    c.experience = 12345;
    c.gold = 678;
    c.hitPointsMax = 40;
    c.hitPointsCurrent = 35;
    c.spellPointsMax = 20;
    c.spellPointsCurrent = 15;
    c.items = {1, 2, 8, 78, 200, 127, 18, 28};
    return c;
}

Character quenfar2Sample()
{
    Character c;
    c.name = "Brienne";
    c.experience = 54321;
    // These numbers show a wrong sign or width: -5 is stored as FB FF FF FF, and the -32768 below
    // would read as 32768 if taken as unsigned.
    c.gold = -5;
    c.hitPointsMax = -1;
    c.hitPointsCurrent = -32768;
    c.spellPointsMax = 32767;
    c.spellPointsCurrent = 9;
    c.items = {12, 0, 1, 18, 3, 19, 127, 8};
    c.uses = {3, 0, 7, 9, 7, 255, 1, 2};
    return c;
}

Character quenfar3Sample(int number, const QByteArray &name)
{
    Character c;
    c.name = name;
    // Number 2 gives experience 207, gold 2000 and hit points 22 of 32, so a value read from a
    // neighbouring record can be recognised.
    c.experience = 100 * number + 7;
    c.gold = 1000 * number;
    c.hitPointsMax = qint16(30 + number);
    c.hitPointsCurrent = qint16(20 + number);
    c.spellPointsMax = qint16(10 + number);
    c.spellPointsCurrent = qint16(number);
    c.items = {151, 239, 248, 150, 128, 0, 1, 152, 8, 18, 249, 30};
    c.uses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255};
    return c;
}

} // namespace fixture
