// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/elidedcaption.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

const QChar Separator(u'/');
const QString Ellipsis(QChar(0x2026));

// The first `front` and the last `back` folders with an ellipsis standing for those between,
// then the file's name and what follows it.
QString withFoldersLeftOut(const QStringList &folders, qsizetype front, qsizetype back,
                           const QString &fileAndAfter)
{
    QString shown = folders.first(front).join(Separator);
    if (front > 0)
        shown += Separator;
    shown += Ellipsis;
    if (back > 0)
        shown += Separator + folders.last(back).join(Separator);
    return shown + fileAndAfter;
}

} // namespace

QString elidedCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    const qsizetype fileStart = caption.lastIndexOf(Separator);
    const QString fileAndAfter = caption.mid(fileStart);
    const QString smallest = Ellipsis + fileAndAfter;
    if (fileStart < 0 || metrics.horizontalAdvance(smallest) > width)
        return metrics.elidedText(caption, Qt::ElideLeft, width);

    // An absolute path's first folder is the empty one before its leading separator.
    const QStringList folders = caption.left(fileStart).split(Separator);
    const auto fits = [&](qsizetype front, qsizetype back) {
        return metrics.horizontalAdvance(withFoldersLeftOut(folders, front, back, fileAndAfter)) <=
               width;
    };
    // Folders come back one at a time, the file's own folder first, then from each end in turn;
    // one side that no longer fits leaves the room to the other.
    qsizetype front = 0;
    qsizetype back = 0;
    bool backFits = true;
    bool frontFits = true;
    while ((backFits || frontFits) && front + back + 1 < folders.size()) {
        const bool backsTurn = backFits && (back <= front || !frontFits);
        if (backsTurn) {
            backFits = fits(front, back + 1);
            back += backFits ? 1 : 0;
        } else {
            frontFits = fits(front + 1, back);
            front += frontFits ? 1 : 0;
        }
    }
    return withFoldersLeftOut(folders, front, back, fileAndAfter);
}
