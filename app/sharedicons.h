// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style, giving out each of its standard icons once made. The style makes a
// new icon at every request, with its pictures read anew, and a new icon is drawn into the pixmap
// cache under keys of its own: every editor window's frame held its own copy of the icons of its
// window menu, and every open dialog left the drawings of its buttons' icons in the cache, about
// 35 kB a window opened through the dialog. Shared, they are read and drawn once for the run.
class SharedIconStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes the style over, and asks it for everything else.
    explicit SharedIconStyle(QStyle *style);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    // What a standard icon asked for without a style option depends on: the arrows point the
    // other way in a right-to-left layout, the icon theme may provide the icon, and an icon the
    // style composes is drawn at the resolution of the widget's screen.
    struct IconKey {
        StandardPixmap icon;
        Qt::LayoutDirection direction;
        QString theme;
        qreal devicePixelRatio;

        friend bool operator==(const IconKey &, const IconKey &) = default;
        friend size_t qHash(const IconKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.icon), int(key.direction), key.theme,
                              key.devicePixelRatio);
        }
    };

    mutable QHash<IconKey, QIcon> m_icons;
};

// Makes the application's style a SharedIconStyle over the style it has. Called once at start,
// after the application object is made and before any window.
void shareStandardIcons();
