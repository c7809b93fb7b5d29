// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/gamekind.h"

#include <QStringList>

class QWidget;

namespace bench {

// How the bare selectors are made.
enum class BareFill {
    SharedModel,   // one list model for all filled selectors, the least work
    OwnItems,      // each selector its own copy, added with addItems
    EditableShared // one shared model, and each selector editable, as the editor's are
};

// The controls of an editor window of the game, made the plainest way: the same labels, text
// fields and selectors at the same places, the selectors filled with the same names, and nothing
// else: no font fitting, no change tracking, and no completer but the one Qt gives an editable
// selector.
QWidget *createBareWidgets(quenfar::GameKind kind, const QStringList &names, BareFill fill);

} // namespace bench
