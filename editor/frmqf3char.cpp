// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmqf3char.h"

#include "charfile/roster.h"
#include "editor/fitfont.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// Lets the player pick one character of a roster and writes the choice into the caller's
// OpenRequest, which is held by reference and must outlive the dialog. The constructor lists the
// names from the request's file and fits the font last, once the title has its final text. OK, a
// double click and Enter in the list all end in accept, Cancel in reject, and both pass through
// done, where the record number is stored.
frmQF3Char::frmQF3Char(OpenRequest &request, QWidget *parent)
    : CentredDialog(QSize(256, 277), parent), m_request(request)
{
    setObjectName(QStringLiteral("frmQF3Char"));
    setWindowTitle(tr("Select a Character"));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(8, 6, 241, 33);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);

    lstChar = new QListWidget(this);
    lstChar->setObjectName(QStringLiteral("lstChar"));
    lstChar->setGeometry(40, 40, 177, 186);
    lstChar->setSelectionMode(QAbstractItemView::SingleSelection);
    lstChar->setAccessibleName(tr("Characters"));

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(40, 240, 81, 25);
    btnOK->setDefault(true);

    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(136, 240, 81, 25);

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, lstChar);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstChar, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    lstChar->installEventFilter(this);

    const quenfar::RosterListing listing = quenfar::listRoster(m_request.gstrFile);
    if (!listing.ok)
        m_listingError = listing.error;
    lstChar->addItems(listing.names);
    lblTitle->setText(tr("You have %1 characters in your THIEVES.INF file.  Select "
                         "which one you'd like to edit.")
                          .arg(listing.names.size()));
    fitFontToLabels(this);
}

bool frmQF3Char::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lstChar || event->type() != QEvent::KeyPress)
        return CentredDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Tabbing into the list makes its first row current without selecting it; the first Down picks
    // the first name, not the second, and the first Up the last.
    const bool nothingSelected = lstChar->selectedItems().isEmpty();
    if (nothingSelected && lstChar->count() > 0 && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        // With three names and nothing selected, Down picks row 0 and Up row 2. Returning true
        // keeps the key from the list, which would otherwise move on from its current row.
        lstChar->setCurrentRow(key == Qt::Key_Down ? 0 : lstChar->count() - 1,
                               QItemSelectionModel::ClearAndSelect);
        return true;
    }
    // Enter in the list is OK, whatever the list makes of it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Clicking the button takes the same path as the mouse, through accept to done.
        btnOK->click();
        return true;
    }
    return CentredDialog::eventFilter(watched, event);
}

void frmQF3Char::done(int result)
{
    const int selected = lstChar->currentRow();
    // A row can be current without being selected, so the selection is tested as well as the row.
    const bool chosen = result == QDialog::Accepted && !lstChar->selectedItems().isEmpty();
    // Records count from 1 and rows from 0: row 2 gives record 3. A cancelled dialog, or OK with
    // nothing selected, gives 0. The number is stored before the base class ends the dialog, so
    // the caller finds it in place.
    m_request.gintCharNum = chosen ? selected + 1 : 0;
    CentredDialog::done(result);
}
