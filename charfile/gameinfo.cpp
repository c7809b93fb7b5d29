// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gameinfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <iterator>

namespace quenfar {

namespace {

// Every game, in the order of their numbers: the one place that lists them.
constexpr GameDescription Descriptions[] = {
    {
        .kind = GameKind::QF1,
        .items = &Quenfar1Items,
        .layout =
            {
                .recordSize = 0,
                .name = 0,
                .hitPointsMax = 45,
                .hitPointsCurrent = 47,
                .spellPointsCurrent = 49,
                .spellPointsMax = 51,
                .itemPlaces =
                    {
                        .count = 8,
                        .firstCode = 53,
                        .stride = 2,
                        .zeroAfterCode = false,
                        .usesInSlot = std::nullopt,
                        .firstUsesBlock = std::nullopt,
                    },
                .experience = 69,
                .gold = 73,
            },
        .fileSuffix = u"tpw",
        .fileName = {},
        .menuCaption = QT_TRANSLATE_NOOP("GameInfo", "Edit a Quenfar &1 Character"),
    },
    {
        .kind = GameKind::QF2,
        .items = &Quenfar2Items,
        .layout =
            {
                .recordSize = 0,
                .name = 0,
                .hitPointsMax = 35,
                .hitPointsCurrent = 37,
                .spellPointsCurrent = 39,
                .spellPointsMax = 41,
                .itemPlaces =
                    {
                        .count = 8,
                        .firstCode = 43,
                        .stride = 2,
                        .zeroAfterCode = true,
                        .usesInSlot = std::nullopt,
                        .firstUsesBlock = 59,
                    },
                .experience = 67,
                .gold = 71,
            },
        .fileSuffix = u"tw",
        .fileName = {},
        .menuCaption = QT_TRANSLATE_NOOP("GameInfo", "Edit a Quenfar &2 Character"),
    },
    {
        .kind = GameKind::QF3,
        .items = &Quenfar3Items,
        .layout =
            {
                .recordSize = 120,
                .name = 0,
                .hitPointsMax = 35,
                .hitPointsCurrent = 33,
                .spellPointsCurrent = 39,
                .spellPointsMax = 37,
                .itemPlaces =
                    {
                        .count = 12,
                        .firstCode = 49,
                        .stride = 3,
                        .zeroAfterCode = false,
                        .usesInSlot = 1,
                        .firstUsesBlock = std::nullopt,
                    },
                .experience = 21,
                .gold = 25,
            },
        .fileSuffix = {},
        .fileName = u"Thieves.inf",
        .menuCaption = QT_TRANSLATE_NOOP("GameInfo", "Edit a Quenfar &3 Character"),
    },
};

// Checks at compile time that the entry at index 0 has number 1, the next number 2 and so on.
// findGame() relies on it, taking a game's number less one as its index.
constexpr bool inNumberOrder()
{
    for (std::size_t index = 0; index < std::size(Descriptions); ++index) {
        if (gameNumber(Descriptions[index].kind) != int(index) + 1)
            return false;
    }
    return true;
}

// The array takes its length from its entries, while allGames() fills one of GameCount. An entry
// too many would be written past that array's end, and one too few would leave an empty game in
// it.
static_assert(std::size(Descriptions) == GameCount, "one description for every game");
static_assert(inNumberOrder(), "the games in the order of their numbers");

// Copies a description and puts beside it the values callers ask for directly, each taken from the
// layout or the item list, so they cannot disagree with the table. They are given by position and
// must follow the order of GameInfo's members.
GameInfo completed(const GameDescription &description)
{
    const SlotPlaces &itemPlaces = description.layout.itemPlaces;
    return {description, itemPlaces.count, itemPlaces.hasUses(), description.items->highestCode(),
            description.layout.recordSize};
}

// Ignores case, so HERO.TPW is recognised like hero.tpw. Two empty texts count as equal, which is
// why gameOfFile() tests for empty names first.
bool sameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const GameInfo> allGames()
{
    // Built once, on the first call, and kept until the program ends, so the span and the pointers
    // findGame() returns into it stay valid.
    static const std::array<GameInfo, GameCount> games = [] {
        std::array<GameInfo, GameCount> all{};
        std::transform(std::begin(Descriptions), std::end(Descriptions), all.begin(), completed);
        return all;
    }();
    return games;
}

// Null for a kind whose number is outside 1 to GameCount, such as one cast from an arbitrary
// integer. QF3 has number 3 and so index 2.
const GameInfo *findGame(GameKind kind)
{
    const int number = gameNumber(kind);
    return number >= 1 && number <= GameCount ? &allGames()[number - 1] : nullptr;
}

// For callers that already hold a known game's kind. The assertion checks this in debug builds
// only; where the kind is in doubt, use findGame() and test for null.
const GameInfo &gameInfo(GameKind kind)
{
    const GameInfo *game = findGame(kind);
    Q_ASSERT(game);
    return *game;
}

// Judges by the path's text alone and never reads the file, so a match says nothing about its
// contents. None where no game claims the name.
std::optional<GameKind> gameOfFile(const QString &path)
{
    const QFileInfo file(path);
    // Whole names first: a game named by its file's whole name claims it whatever its suffix.
    for (const GameInfo &game : allGames()) {
        // Games known by suffix have an empty file name. Without the first test, a path ending in
        // a slash, whose file name is empty too, would match the first of them.
        if (!game.fileName.isEmpty() && sameText(file.fileName(), game.fileName))
            return game.kind;
    }
    for (const GameInfo &game : allGames()) {
        // The suffix is what follows the last dot, so hero.old.tw belongs to QF2. QF3 has no
        // suffix, and without the first test it would claim every file that has none.
        if (!game.fileSuffix.isEmpty() && sameText(file.suffix(), game.fileSuffix))
            return game.kind;
    }
    return std::nullopt;
}

// Gives a file dialog's filter, its pattern in the brackets: "Quenfar 1 (*.tpw)" for QF1 and
// "Quenfar 3 (Thieves.inf)" for QF3, before translation.
QString nameFilterOf(const GameInfo &game)
{
    const QString pattern = game.fileName.isEmpty()
                                ? QStringLiteral("*.") + game.fileSuffix.toString()
                                : game.fileName.toString();
    // Both values go in with one call, so a percent sign in the pattern would not be taken for
    // another placeholder.
    return QCoreApplication::translate("GameInfo", "Quenfar %1 (%2)")
        .arg(QString::number(gameNumber(game.kind)), pattern);
}

QString menuCaptionOf(const GameInfo &game)
{
    // The table only marks the caption for translation; it is looked up here, at each call, in the
    // language then installed. The context must stay the one the table marks it with.
    return QCoreApplication::translate("GameInfo", game.menuCaption);
}

// The widths must fit the offsets in the table. In QF1, experience at 69 and gold at 73 lie four
// bytes apart, and the hit points at 45 and 47 two. In QF2, eight one-byte uses from 59 end at 67,
// where experience starts.
std::optional<StoredWidth> storedWidthOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Experience:
    case FieldKind::Gold:
        return StoredWidth::Int32;
    case FieldKind::HitPointsMax:
    case FieldKind::HitPointsCurrent:
    case FieldKind::SpellPointsMax:
    case FieldKind::SpellPointsCurrent:
        return StoredWidth::Int16;
    case FieldKind::ItemExtra:
        return StoredWidth::UInt8;
    // The name is text and an item is a code, so neither has a number's width; callers must handle
    // the empty result.
    case FieldKind::Name:
    case FieldKind::Item:
        break;
    }
    return std::nullopt;
}

// Reached for each width a number can be stored in; the final 0 is left for a value that is none
// of the enumerators.
int byteCountOf(StoredWidth width)
{
    switch (width) {
    case StoredWidth::Int16:
        return 2;
    case StoredWidth::Int32:
        return 4;
    case StoredWidth::UInt8:
        return 1;
    }
    return 0;
}

} // namespace quenfar
