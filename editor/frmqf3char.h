// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/centredialog.h"
#include "editor/openrequest.h"

class QLabel;
class QListWidget;
class QPushButton;

// The roster picker: lists the names of a roster's records and leaves the chosen record's number
// (1-based, 0 for none) in the open request when it closes, whichever way it closes.
class frmQF3Char : public CentredDialog {
    Q_OBJECT

public:
    frmQF3Char(OpenRequest &request, QWidget *parent = nullptr);

    // Why the roster could not be listed; empty when it was.
    QString listingError() const { return m_listingError; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OpenRequest &m_request;
    QString m_listingError;
    QLabel *lblTitle = nullptr;
    QListWidget *lstChar = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
