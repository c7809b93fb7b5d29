// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/fileaccess.h"

#include <QString>
#include <QStringList>

namespace quenfar {

// Records a roster of this many bytes holds: its length over the record size, rounded to the
// nearest whole number with halves to the even neighbour, so a last piece of more than half a
// record counts as one.
qint64 rosterRecordCount(qint64 length);

// The names of all records of a roster, in record order; entry p is record p + 1.
struct RosterListing {
    bool ok = false;
    QString error;
    QStringList names;
};

RosterListing listRoster(const QString &path);
RosterListing listRoster(const QString &path, FileAccess &file);

} // namespace quenfar
