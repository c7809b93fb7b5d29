// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

class QString;
class QWidget;

// A picture drawn twice, as NAME.png for 96 dpi and NAME@2x.png at twice its size, made for the
// screen a widget stands on: drawn pixel for pixel at the picture's own logical size, the 2x one
// smoothly rescaled for a scale that is neither 1 nor 2.
QPixmap screenPicture(const QWidget *widget, const QString &name);
