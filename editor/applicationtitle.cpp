// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/applicationtitle.h"

#include <QCoreApplication>

namespace {

// Holds the titles as literals only marked for translation; each call looks them up afresh, so the
// result follows the translators installed then.
const char *const Name = QT_TRANSLATE_NOOP("ApplicationTitle", "Quenfar Character Editor");
const char *const MessageBoxTitle = QT_TRANSLATE_NOOP("ApplicationTitle", "Quenfar Editor");

} // namespace

QString applicationName()
{
    return QString::fromUtf8(Name);
}

QString applicationTitle()
{
    // The context must equal the marked one, or the English text comes back.
    return QCoreApplication::translate("ApplicationTitle", Name);
}

QString messageBoxTitle()
{
    return QCoreApplication::translate("ApplicationTitle", MessageBoxTitle);
}
