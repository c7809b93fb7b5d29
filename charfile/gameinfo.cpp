// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/gameinfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iterator>

namespace quenfar {

namespace {

constexpr GameInfo Games[] = {
    {
        .kind = GameKind::QF1,
        .itemSlots = 8,
        .hasUses = false,
        .highestItemCode = 127,
        .recordSize = 0,
        .nameFilter = QT_TRANSLATE_NOOP("GameInfo", "Quenfar 1 (*.tpw)"),
        .fileSuffix = u"tpw",
        .fileName = {},
    },
    {
        .kind = GameKind::QF2,
        .itemSlots = 8,
        .hasUses = true,
        .highestItemCode = 127,
        .recordSize = 0,
        .nameFilter = QT_TRANSLATE_NOOP("GameInfo", "Quenfar 2 (*.tw)"),
        .fileSuffix = u"tw",
        .fileName = {},
    },
    {
        .kind = GameKind::QF3,
        .itemSlots = 12,
        .hasUses = true,
        .highestItemCode = 248,
        .recordSize = 120,
        .nameFilter = QT_TRANSLATE_NOOP("GameInfo", "Quenfar 3 (Thieves.inf)"),
        .fileSuffix = {},
        .fileName = u"thieves.inf",
    },
};

static_assert(std::size(Games) == 3, "one entry for every game");
static_assert(Games[0].kind == GameKind::QF1 && Games[1].kind == GameKind::QF2 &&
                  Games[2].kind == GameKind::QF3,
              "the games in the order of their numbers");

bool sameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const GameInfo &gameInfo(GameKind kind)
{
    Q_ASSERT(gameNumber(kind) >= 1 && gameNumber(kind) <= int(std::size(Games)));
    return Games[gameNumber(kind) - 1];
}

std::span<const GameInfo> allGames()
{
    return Games;
}

std::optional<GameKind> gameOfFile(const QString &path)
{
    const QFileInfo file(path);
    // Whole names first: a game named by its file's whole name claims it whatever its suffix.
    for (const GameInfo &game : Games) {
        if (!game.fileName.isEmpty() && sameText(file.fileName(), game.fileName))
            return game.kind;
    }
    for (const GameInfo &game : Games) {
        if (!game.fileSuffix.isEmpty() && sameText(file.suffix(), game.fileSuffix))
            return game.kind;
    }
    return std::nullopt;
}

QString nameFilterOf(const GameInfo &game)
{
    return QCoreApplication::translate("GameInfo", game.nameFilter);
}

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
    case FieldKind::Name:
    case FieldKind::Item:
        break;
    }
    return std::nullopt;
}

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
