// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/fieldhint.h"

#include <QLineEdit>
#include <QPalette>

using quenfar::HintLevel;

namespace {

// Light enough for black text and bright against the window's black, whatever colours the
// system gives text fields otherwise. A palette, not a style sheet, so that the field keeps its
// style's frame, font and size.
const QColor ChangesBackground(255, 204, 92);
const QColor RefusesBackground(255, 150, 140);

} // namespace

void showSaveHint(QLineEdit *field, const quenfar::SaveHint &hint)
{
    if (field->toolTip() != hint.text) {
        field->setToolTip(hint.text);
        field->setAccessibleDescription(hint.text);
    }
    if (hint.level == HintLevel::Changes || hint.level == HintLevel::Refuses) {
        QPalette warning;
        warning.setColor(QPalette::Base,
                         hint.level == HintLevel::Changes ? ChangesBackground : RefusesBackground);
        warning.setColor(QPalette::Text, Qt::black);
        field->setPalette(warning);
    } else if (field->testAttribute(Qt::WA_SetPalette)) {
        // An empty palette gives the field back the colours it inherits.
        field->setPalette(QPalette());
    }
}
