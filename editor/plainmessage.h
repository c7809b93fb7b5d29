// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>

// Shows a message box's words exactly as they stand, its informative text included: a path or a
// name in them is never taken for markup.
void showWordsAsTheyStand(QMessageBox &box);

// Asks or tells the player in a message box titled with the program's message title, its words
// shown as they stand; the player's answer.
QMessageBox::StandardButton
showPlainMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                 QMessageBox::StandardButton preferred = QMessageBox::Ok);
