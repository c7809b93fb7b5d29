// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of an editor window made the plainest way, the lower bound of the editor window's
// own: the same labels, text fields and selectors at the same places, the selectors filled with the
// same names, the same caption and window icon, and nothing else: no font fitting, no change
// tracking, and no completer but the one Qt gives an editable selector.

#include <QString>
#include <QStringList>

class QWidget;

namespace bench {

// How the bare selectors are made.
enum class BareFill {
    SharedModel,   // one list model for all filled selectors, the least work
    OwnItems,      // each selector its own copy, added with addItems
    EditableShared // one shared model, and each selector editable, as the editor's are
};

// The bare window of a game with this many item slots, its filled selectors listing the names.
QWidget *createBareWidgets(int itemSlots, const QStringList &names, BareFill fill,
                           const QString &caption);

} // namespace bench
