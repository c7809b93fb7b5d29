// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What one open command hands to the editor window it creates: the chosen file, the game, and for
// a roster the chosen record (1-based, 0 when none was chosen). The roster picker fills in the
// record.
struct OpenRequest {
    QString gstrFile;
    qint16 gintType = 0;
    int gintCharNum = 0;
};
