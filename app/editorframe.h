// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMdiSubWindow>

// The frame of one editor window in the main window's workspace: its title bar and border.
class EditorFrame : public QMdiSubWindow {
public:
    explicit EditorFrame(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
