// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// A fixed-size modal dialog that centres itself, frame included, on its screen whenever it is
// shown.
class CentredDialog : public QDialog {
    Q_OBJECT

public:
    CentredDialog(QSize clientSize, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};
