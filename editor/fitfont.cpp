// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/fitfont.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

bool labelFits(const QLabel *label, const QFontMetrics &metrics)
{
    if (label->text().isEmpty())
        return true;
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= label->width();
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, label->width(), 0xFFFF),
                             int(label->alignment()) | Qt::TextWordWrap, label->text());
    return needed.height() <= label->height();
}

} // namespace

void fitFontToLabels(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    auto fits = [&labels](const QFont &font) {
        const QFontMetrics metrics(font);
        for (const QLabel *label : labels) {
            if (!labelFits(label, metrics))
                return false;
        }
        return true;
    };
    constexpr qreal SmallestPointSize = 6;
    constexpr qreal Step = 0.5;
    QFont fitted = window->font();
    while (!fits(fitted) && fitted.pointSizeF() - Step >= SmallestPointSize)
        fitted.setPointSizeF(fitted.pointSizeF() - Step);
    window->setFont(fitted);
}
