// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/centredialog.h"

// The About box: the product picture and an OK button that Enter and Escape both press.
class frmAbout : public CentredDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
};
