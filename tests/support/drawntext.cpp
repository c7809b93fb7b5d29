// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/drawntext.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace editorfixture {

namespace {

// A paint engine that draws nothing and notes every text it is given.
class TextNotingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating missing ones itself, so drawing is
    // handed straight to the overrides below.
    TextNotingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // A false result here would make QPainter::begin() fail, and nothing would be noted.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Every other drawing comes down to these.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        // The origin lies on the baseline, so the top of the box is one ascent above it: origin
        // (10, 20), width 40, ascent 12 and descent 3 give a box at (10, 8), 40 wide and 15 high.
        const QRectF line(origin.x(), origin.y() - item.ascent(), item.width(),
                          item.ascent() + item.descent());
        // The item comes in the painter's logical coordinates, so its transform at the moment of
        // drawing has to be applied here; a later read would miss it.
        noted.append({item.text(), painter()->transform().mapRect(line)});
    }

    // Grows with each text item and is not emptied by begin(), so one engine gathers the texts of
    // several painters in turn.
    QList<DrawnText> noted;
};

// A surface of a widget's size, at one device pixel to the widget's pixel, that keeps no pixels.
class TextNotingDevice : public QPaintDevice {
public:
    explicit TextNotingDevice(QSize size) : m_size(size) {}

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> noted() const { return m_engine.noted; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int DotsPerInch = 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Multiplying before dividing keeps whole numbers exact: 960 pixels at 96 per inch are
            // 10 inches, 960 * 254 / 960 = 254 mm.
            return m_size.width() * 254 / (10 * DotsPerInch);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * DotsPerInch);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return DotsPerInch;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same scale, which gives a ratio of exactly 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out an engine that painting changes.
    mutable TextNotingEngine m_engine;
};

} // namespace

QList<DrawnText> drawnTexts(QWidget *widget, const QRect &part)
{
    TextNotingDevice device(widget->size());
    // Painting is finished when render() returns, so the list can be read at once. An empty part
    // makes an empty region, which render() takes as the whole widget.
    widget->render(&device, QPoint(), QRegion(part));
    return device.noted();
}

} // namespace editorfixture
