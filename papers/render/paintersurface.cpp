#include "papers/render/paintersurface.h"

#include "database/testfile.h"
#include "base/textlines.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace velmora {

namespace {

// Enough for the texts of a class set of a long paper; a few megabytes at most.
constexpr qsizetype kMaxCachedWidths = 20000;

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// Text is measured and drawn with plain glyph advances, without kerning or
// ligatures: widths then depend only on the font's advance widths, the same
// with every printer and platform, and measuring a line needs no shaping run
// (which made up most of the cost of laying out a paper).
QFont unshaped(QFont font)
{
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace

QFont paperFont()
{
    // Registered once: wherever Times New Roman is missing, its metric twin
    // takes its place, so line breaks and page breaks stay the same.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(10);
    return font;
}

QString paperDocumentTitle(const AppState &state)
{
    return trimTrailing(state.recHeader.strTestName);
}

PainterSurface::PainterSurface(QPagedPaintDevice *device, const QFont &font)
    : m_painter(new QPainter)
    , m_ownsPainter(true)
    , m_paged(device)
    , m_device(device)
    , m_area(0, 0, device->width(), device->height())
    , m_font(unshaped(font))
{
    if (m_painter->begin(device))
        applyFont();
}

PainterSurface::PainterSurface(QPainter *painter, QPaintDevice *device, const QRectF &area, const QFont &font)
    : m_painter(painter)
    , m_device(device)
    , m_area(area)
    , m_font(unshaped(font))
{
    applyFont();
}

PainterSurface::PainterSurface(QPaintDevice *device, const QRectF &area, const QFont &font)
    : m_device(device)
    , m_area(area)
    , m_font(unshaped(font))
{
}

PainterSurface::~PainterSurface()
{
    if (m_ownsPainter) {
        if (m_painter->isActive())
            m_painter->end();
        delete m_painter;
    }
}

bool PainterSurface::isActive() const
{
    return m_painter != nullptr && m_painter->isActive();
}

Status PainterSurface::beginStatus() const
{
    if (m_paged != nullptr && !isActive() && !m_ended)
        return Status::error(QStringLiteral("The printer could not start the document."));
    return Status::ok();
}

void PainterSurface::setScale(double width, double height)
{
    if (width > 0)
        m_unitX = m_area.width() / width;
    if (height > 0)
        m_unitY = m_area.height() / height;
    if (m_lineWidth > 0)
        applyPen();
}

void PainterSurface::setFontSize(double points)
{
    if (points > 0) {
        m_font.setPointSizeF(points);
        applyFont();
    }
}

void PainterSurface::setBold(bool bold)
{
    m_font.setBold(bold);
    applyFont();
}

void PainterSurface::applyFont()
{
    m_metrics.reset();
    if (isActive())
        m_painter->setFont(m_font);
}

const QFontMetricsF &PainterSurface::metrics() const
{
    if (!m_metrics)
        m_metrics.emplace(m_font, m_device);
    return *m_metrics;
}

double PainterSurface::textWidth(const QString &text) const
{
    QHash<QString, double> &widths = m_widths[qMakePair(m_font.pointSizeF(), m_font.bold())];
    auto known = widths.constFind(text);
    if (known == widths.constEnd()) {
        double widest = 0;
        if (hasLineBreak(text)) {
            for (const QString &line : splitTextLines(text))
                widest = std::max(widest, metrics().horizontalAdvance(line));
        } else {
            widest = metrics().horizontalAdvance(text);
        }
        if (widths.size() >= kMaxCachedWidths)
            widths.clear();
        known = widths.insert(text, widest);
    }
    return *known / m_unitX;
}

double PainterSurface::lineHeightUnits() const
{
    return metrics().height() / m_unitY;
}

double PainterSurface::ascentPixels() const
{
    return metrics().ascent();
}

double PainterSurface::textHeight(const QString &text) const
{
    return double(hasLineBreak(text) ? splitTextLines(text).size() : 1) * lineHeightUnits();
}

QPointF PainterSurface::toDevice(double x, double y) const
{
    return {m_area.left() + x * m_unitX, m_area.top() + y * m_unitY};
}

void PainterSurface::print(const QString &text)
{
    const double lineHeight = lineHeightUnits();
    const QStringList lines = splitTextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            m_x = 0;
            m_y += lineHeight;
        }
        if (!lines[i].isEmpty() && isActive()) {
            m_painter->drawText(toDevice(m_x, m_y) + QPointF(0, ascentPixels()), lines[i]);
        }
    }
    m_x = 0;
    m_y += lineHeight;
}

void PainterSurface::lineTo(double x, double y)
{
    if (isActive())
        m_painter->drawLine(toDevice(m_x, m_y), toDevice(x, y));
    m_x = x;
    m_y = y;
}

void PainterSurface::fillRect(double x, double y, double w, double h)
{
    if (isActive())
        m_painter->fillRect(QRectF(toDevice(x, y), toDevice(x + w, y + h)), Qt::black);
}

void PainterSurface::drawCircle(double cx, double cy, double r)
{
    if (!isActive())
        return;
    const QBrush brush = m_painter->brush();
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawEllipse(toDevice(cx, cy), r * m_unitX, r * m_unitY);
    m_painter->setBrush(brush);
}

void PainterSurface::setLineWidth(double width)
{
    m_lineWidth = std::max(0.0, width);
    applyPen();
}

void PainterSurface::applyPen()
{
    if (!isActive())
        return;
    // The thinnest line is the painter's own default pen, as papers have
    // always been drawn.
    m_painter->setPen(m_lineWidth > 0 ? QPen(Qt::black, m_lineWidth * m_unitX) : QPen());
}

void PainterSurface::newPage()
{
    if (m_paged != nullptr && isActive() && !m_paged->newPage())
        m_pageFailed = true;
    m_x = 0;
    m_y = 0;
}

Status PainterSurface::endDoc()
{
    if (m_paged == nullptr)
        return Status::ok();
    if (!isActive())
        return Status::error(QStringLiteral("The printer could not start the document."));
    m_ended = true;
    const bool ended = m_painter->end();
    if (!ended || m_pageFailed)
        return Status::error(QStringLiteral("The printer could not finish the document."));
    return Status::ok();
}

void PainterSurface::abortDoc()
{
    // The owner of the device discards what was drawn (QPrinter::abort(), or
    // not committing the file of a QPdfWriter); the painter just stops.
    m_ended = true;
    if (m_ownsPainter && m_painter->isActive())
        m_painter->end();
}

// Named, not file-local: the measuring copy below, which the header names as a
// friend, derives from it.
namespace measuring {

// The metrics of a paint device, kept: fonts measure on it as on the device.
class DeviceMetrics : public QPaintDevice
{
public:
    explicit DeviceMetrics(const QPaintDevice &device)
        : m_width(device.width())
        , m_height(device.height())
        , m_widthMM(device.widthMM())
        , m_heightMM(device.heightMM())
        , m_colorCount(device.colorCount())
        , m_depth(device.depth())
        , m_dpiX(device.logicalDpiX())
        , m_dpiY(device.logicalDpiY())
        , m_physicalDpiX(device.physicalDpiX())
        , m_physicalDpiY(device.physicalDpiY())
        , m_ratio(device.devicePixelRatio())
    {
    }

    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_widthMM;
        case PdmHeightMM:
            return m_heightMM;
        case PdmNumColors:
            return m_colorCount;
        case PdmDepth:
            return m_depth;
        case PdmDpiX:
            return m_dpiX;
        case PdmDpiY:
            return m_dpiY;
        case PdmPhysicalDpiX:
            return m_physicalDpiX;
        case PdmPhysicalDpiY:
            return m_physicalDpiY;
        case PdmDevicePixelRatio:
            return int(m_ratio);
        case PdmDevicePixelRatioScaled:
            return int(m_ratio * devicePixelRatioFScale());
        default:
            break;
        }
        return QPaintDevice::metric(metric);
    }

private:
    int m_width, m_height, m_widthMM, m_heightMM, m_colorCount, m_depth, m_dpiX, m_dpiY, m_physicalDpiX,
        m_physicalDpiY;
    qreal m_ratio;
};

// Owns the metrics its measuring surface works on; constructed before it.
struct MetricsHolder
{
    explicit MetricsHolder(const QPaintDevice &device)
        : deviceMetrics(device)
    {
    }
    DeviceMetrics deviceMetrics;
};

} // namespace measuring

namespace {

// A font of its own: a copy that shares nothing with the original's private
// data, which another thread keeps using.
QFont detachedFont(const QFont &font)
{
    QFont copy = font;
    const qreal size = copy.pointSizeF();
    copy.setPointSizeF(size + 1); // a change detaches; setting the same value would not
    copy.setPointSizeF(size);
    return copy;
}

} // namespace

class MeasuringCopy : private measuring::MetricsHolder, public PainterSurface
{
public:
    explicit MeasuringCopy(const PainterSurface &model)
        : MetricsHolder(*model.m_device)
        , PainterSurface(&deviceMetrics, model.m_area, detachedFont(model.m_font))
    {
        m_unitX = model.m_unitX;
        m_unitY = model.m_unitY;
        m_x = model.m_x;
        m_y = model.m_y;
        m_lineWidth = model.m_lineWidth;
    }
};

std::unique_ptr<PainterSurface> PainterSurface::measuringCopy() const
{
    return std::make_unique<MeasuringCopy>(*this);
}

} // namespace velmora
