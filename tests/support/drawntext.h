// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a widget draws as text when it paints, read from its painting rather than from its
// properties: the words a title bar shows, cut or whole, as the player sees them.

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace editorfixture {

// One run of text a widget drew, and the box of its line (its advance across, its ascent and
// descent down) in the widget's own coordinates.
struct DrawnText {
    QString text;
    QRectF box;
};

// The texts a widget and its children draw inside a part of it, in the order they are drawn.
QList<DrawnText> drawnTexts(QWidget *widget, const QRect &part);

} // namespace editorfixture
