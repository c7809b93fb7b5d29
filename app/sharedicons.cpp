// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sharedicons.h"

#include <QApplication>
#include <QWidget>

// Answers option-free icon requests from a hash that asks the wrapped style only on a miss and
// drops no entry while the style lives.
SharedIconStyle::SharedIconStyle(QStyle *style) : QProxyStyle(style) {}

QIcon SharedIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                    const QWidget *widget) const
{
    // An option may ask for anything of the icon; the frames and dialogs give none.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // A widget at ratio 2 and one at ratio 1 get separate entries.
    const IconKey key{standardIcon, QGuiApplication::layoutDirection(), QIcon::themeName(),
                      widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio()};
    auto found = m_icons.constFind(key);
    if (found == m_icons.cend())
        found = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, nullptr, widget));
    return *found;
}

void shareStandardIcons()
{
    // The proxy becomes the old style's parent before setStyle runs, which would otherwise delete
    // the style it replaces.
    QApplication::setStyle(new SharedIconStyle(QApplication::style()));
}
