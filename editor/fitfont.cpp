// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/fitfont.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace {

// Finds the largest font size at which a window's labels still show whole. labelFits measures one
// label: empty text fits, unwrapped text is judged by its width and wrapped text by the height it
// needs at the label's width. fittedFont steps a font down until each label passes, and the two
// setters apply the result, fitEditorFontToLabels keeping it in a table shared by later windows.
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

// What the fitted font of a game's editor window depends on.
struct EditorFontKey {
    quenfar::GameKind kind;
    QString baseFont;
    QString screen;
    qreal dotsPerInch;

    friend bool operator==(const EditorFontKey &, const EditorFontKey &) = default;
};

size_t qHash(const EditorFontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.baseFont, key.screen, key.dotsPerInch);
}

} // namespace

QFont fittedFont(const QWidget *window, const QFont &base)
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
    // Measured at the resolution the window is drawn at: a window made on one screen and shown on
    // another still holds the resolution of the first in its font.
    QFont fitted(base, window);
    // A base of 9 points that is too wide is tried at 8.5, then 8, and so on. The test looks one
    // step ahead, so the size never drops below 6; at that floor the font is returned even if a
    // label is still cut.
    while (!fits(fitted) && fitted.pointSizeF() - Step >= SmallestPointSize)
        fitted.setPointSizeF(fitted.pointSizeF() - Step);
    return fitted;
}

void fitFontToLabels(QWidget *window)
{
    window->setFont(fittedFont(window, window->font()));
}

void fitEditorFontToLabels(QWidget *window, quenfar::GameKind kind, const QFont &base)
{
    static QHash<EditorFontKey, QFont> fitted;
    const QScreen *screen = window->screen();
    const EditorFontKey key{kind, base.key(), screen ? screen->name() : QString(),
                            screen ? screen->logicalDotsPerInch() : 0};
    // The key holds the screen's name and resolution, so a window moved to another screen, or a
    // changed scale, is measured afresh.
    auto found = fitted.constFind(key);
    if (found == fitted.cend())
        found = fitted.insert(key, fittedFont(window, base));
    window->setFont(*found);
}
