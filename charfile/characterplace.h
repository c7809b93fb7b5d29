// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a character's data starts in its file, shared by the load and the save. Private to
// charfile/.

#include "charfile/characterfile.h"
#include "charfile/gameinfo.h"

#include <QCoreApplication>
#include <QString>

namespace quenfar {

// The context the load's and the save's messages are translated in.
struct CharacterFileText {
    Q_DECLARE_TR_FUNCTIONS(CharacterFile)
};

inline qint64 recordStart(const GameInfo &game, const CharacterLocation &location)
{
    return game.isRoster() ? qint64(location.recordNumber - 1) * game.recordSize : 0;
}

// Whether the location names a record the editor can hold: any for a file of one character.
bool recordNumberFits(const GameInfo &game, const CharacterLocation &location);

QString noSuchRecord(const CharacterLocation &location);

} // namespace quenfar
