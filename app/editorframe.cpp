// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editorframe.h"

#include <QMouseEvent>

EditorFrame::EditorFrame(QWidget *parent) : QMdiSubWindow(parent) {}

void EditorFrame::mouseMoveEvent(QMouseEvent *event)
{
    QMdiSubWindow::mouseMoveEvent(event);
    // QMdiSubWindow takes a pointer that rests on the caption for a move under way, and so does
    // not look which title-bar control the next move ends over: after a click on the caption, a
    // press on the close button reached in one move (the window system merges the moves of a
    // quick sweep into one) would count as a press on the caption and leave the window open.
    // With no button held the pointer only passes; seen a second time, from where it now is, it
    // finds the control under it.
    if (event->buttons() == Qt::NoButton)
        QMdiSubWindow::mouseMoveEvent(event);
}
