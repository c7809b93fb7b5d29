// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/centredialog.h"

#include <QScreen>

CentredDialog::CentredDialog(QSize clientSize, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(clientSize);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CentredDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    QRect outer = frameGeometry();
    outer.moveCenter(shownOn->geometry().center());
    move(outer.topLeft());
}
