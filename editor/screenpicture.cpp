// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/screenpicture.h"

#include <QString>
#include <QWidget>

// Loads just one of the two stored images, chosen by the widget's pixel ratio, and rescales the
// larger one only when the ratio needs it.
QPixmap screenPicture(const QWidget *widget, const QString &name)
{
    const qreal ratio = widget->devicePixelRatioF();
    if (ratio <= 1)
        return QPixmap(name + QStringLiteral(".png"));
    QPixmap twice(name + QStringLiteral("@2x.png"));
    twice.setDevicePixelRatio(2);
    if (qFuzzyCompare(ratio, 2))
        return twice;
    const QSize logicalSize = twice.deviceIndependentSize().toSize();
    // At ratio 1.5, a 2x image 200 pixels wide has logical width 100 and is scaled to 150.
    QPixmap rescaled =
        twice.scaled(logicalSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    rescaled.setDevicePixelRatio(ratio);
    return rescaled;
}
