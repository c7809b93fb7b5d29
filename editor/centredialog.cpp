// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/centredialog.h"

#include "editor/windowframe.h"

#include <QScreen>

#include <cmath>

CentredDialog::CentredDialog(QSize clientSize, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(clientSize);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Placed before the window system first shows the dialog, so that it comes up where it stays:
// the outer frame, title bar included, in the middle of the screen, at (screen width − outer
// width) / 2 and (screen height − outer height) / 2 counted in whole pixels of the screen.
void CentredDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const qreal scale = devicePixelRatioF();
    const QMarginsF frame = expectedFrameMargins(this) * scale;
    const QSizeF outer = (QSizeF(size()) * scale).grownBy(frame);
    const QSizeF screenSize = QSizeF(shownOn->size()) * scale;
    const QPointF clientTopLeft(std::floor((screenSize.width() - outer.width()) / 2) + frame.left(),
                                std::floor((screenSize.height() - outer.height()) / 2) +
                                    frame.top());
    setGeometry(QRect(shownOn->geometry().topLeft() + (clientTopLeft / scale).toPoint(), size()));
}
