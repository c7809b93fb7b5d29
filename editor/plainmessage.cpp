// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/plainmessage.h"

#include "editor/applicationtitle.h"

#include <QLabel>

void showWordsAsTheyStand(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The label of the informative text takes no format from the box, so each label is set.
    const QList<QLabel *> labels = box.findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
}

QMessageBox::StandardButton showPlainMessage(QWidget *parent, QMessageBox::Icon icon,
                                             const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton preferred)
{
    QMessageBox box(icon, messageBoxTitle(), text, buttons, parent);
    showWordsAsTheyStand(box);
    box.setDefaultButton(preferred);
    box.exec();
    // NoButton when the box was closed without one of its buttons.
    return box.standardButton(box.clickedButton());
}
