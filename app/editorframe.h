// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMdiSubWindow>

// The frame of one editor window in the main window's workspace: its title bar and border. A
// caption too long for the title bar loses folders from the middle of its path, so that the
// file's name and a roster's record number stay in sight; the window's title stays the whole path.
class EditorFrame : public QMdiSubWindow {
public:
    explicit EditorFrame(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
