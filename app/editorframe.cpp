// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editorframe.h"

#include "editor/elidedcaption.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>

namespace {

// Room a style keeps beside the caption inside the title bar's label: Fusion cuts a caption again
// at its end where it comes nearer than this to the label's edges.
constexpr int CaptionMargin = 14;

// The application's style, but the caption in a frame's title bar is cut in the middle of its
// path rather than at its end, where the record number stands. The frame hands the style its
// caption already cut at the end; the style cuts the whole one again, with the font the caption
// is drawn in.
class CaptionStyle : public QProxyStyle {
public:
    CaptionStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const auto *titleBar = qstyleoption_cast<const QStyleOptionTitleBar *>(option);
        if (control != CC_TitleBar || !titleBar || titleBar->text.isEmpty() || !widget) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionTitleBar cut = *titleBar;
        const int labelWidth =
            subControlRect(CC_TitleBar, titleBar, SC_TitleBarLabel, widget).width();
        cut.text = elidedCaption(widget->windowTitle(), painter->fontMetrics(),
                                 labelWidth - CaptionMargin);
        QProxyStyle::drawComplexControl(control, &cut, painter, widget);
    }
};

// One style for every frame, gone with the application.
QStyle *captionStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CaptionStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

EditorFrame::EditorFrame(QWidget *parent) : QMdiSubWindow(parent)
{
    setStyle(captionStyle());
}

void EditorFrame::mouseMoveEvent(QMouseEvent *event)
{
    QMdiSubWindow::mouseMoveEvent(event);
    // QMdiSubWindow takes a pointer that rests on the caption for a move under way, and so does
    // not look which title-bar control the next move ends over: after a click on the caption, a
    // press on the close button reached in one move (the window system merges the moves of a
    // quick sweep into one) would count as a press on the caption and leave the window open.
    // With no button held the pointer only passes; seen a second time, from where it now is, it
    // finds the control under it.
    if (event->buttons() == Qt::NoButton)
        QMdiSubWindow::mouseMoveEvent(event);
}
