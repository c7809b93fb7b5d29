// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFontMetrics;

// A window's caption (a path, with a roster's record number after the file's name) cut to fit a
// width: its folders lose their middle first, whole folders at a time and the nearest the file
// last, so that the file's name and what follows it stay whole
// ("/home/…/saves/THIEVES.INF (Character # 2)"). Only where even "…/" and those do not fit does
// the caption lose its start. A caption that fits stands as it is.
QString elidedCaption(const QString &caption, const QFontMetrics &metrics, int width);
