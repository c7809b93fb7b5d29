// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmabout.h"

#include "editor/applicationtitle.h"
#include "editor/screenpicture.h"

#include <QLabel>
#include <QPushButton>

// Builds the About box in its constructor: a black dialog with a picture at the top and a default
// OK button that accepts it.
frmAbout::frmAbout(QWidget *parent) : CentredDialog(QSize(319, 238), parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon-32.png")));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // This is a copy of the dialog's palette, so the black takes effect only once it is set back.
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(screenPicture(this, QStringLiteral(":/images/about")));
    picture->setGeometry(0, 0, 320, 200);
    // A label showing only a pixmap has no text for a screen reader, so it is given the title.
    picture->setAccessibleName(applicationTitle());

    auto *btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(111, 208, 105, 25);
    btnOK->setDefault(true);
    btnOK->setPalette(QPalette());
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}
