// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>

class QWidget;

// What the window system's frame adds around a top-level window's client area on each side, in
// the window's own (device-independent) pixels, asked before the window is first shown so that it
// can be placed by its outer frame from the start. On X11 the window manager is asked for the
// frame it will give the window (_NET_REQUEST_FRAME_EXTENTS); elsewhere, and where the window
// manager does not answer, it is the frame the toolkit knows of, which may be none yet.
QMarginsF expectedFrameMargins(QWidget *window);
