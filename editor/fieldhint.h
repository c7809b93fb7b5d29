// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/savehint.h"

class QLineEdit;

// Shows on a text field what the next save will do with its text. A text the save would replace
// turns the field amber, one it would refuse turns it red, and the words become the field's tooltip
// and accessible description; a rounding gives the words alone, and a text stored as typed shows
// nothing.
void showSaveHint(QLineEdit *field, const quenfar::SaveHint &hint);
