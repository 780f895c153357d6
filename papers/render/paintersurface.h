#pragma once

#include "base/appstate.h"
#include "papers/surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace velmora {

// The serif font of printed papers: Times New Roman, with Liberation Serif as
// its metric-compatible substitute where Times New Roman is not installed.
QFont paperFont();

// The title of a paper's document, printed or saved as PDF: the name of the
// test without trailing blanks. The print queue shows it, a PDF viewer too.
QString paperDocumentTitle(const AppState &state);
// The program named as the creator of a paper's document.
inline const QString kPaperCreator = QStringLiteral("Velmora");

// A Surface over a QPainter. The user scale maps the drawable area of the
// device (in device pixels) to width x height units, separately in X and in Y;
// fonts keep their point size on the device, so text is never stretched and
// its measurements are converted into units. Text is drawn with the top of its
// line at the current Y.
//
// Three uses:
// - paged output (QPrinter, QPdfWriter): PainterSurface(device) begins a
//   painter on the device; newPage() and endDoc() drive its pages;
// - a window: PainterSurface(painter, device, area) draws with a painter that
//   the window began itself;
// - measuring only: PainterSurface(device, area, nullptr) for WrapLine.
class PainterSurface : public Surface
{
public:
    // Paged device; the drawable area is the device's paint rectangle.
    // Check isActive() (or beginStatus()) before drawing.
    explicit PainterSurface(QPagedPaintDevice *device, const QFont &font = paperFont());
    // A painter already begun on device; area in device pixels.
    PainterSurface(QPainter *painter, QPaintDevice *device, const QRectF &area, const QFont &font);
    // Measures in device's font metrics; draws nothing.
    PainterSurface(QPaintDevice *device, const QRectF &area, const QFont &font);
    ~PainterSurface() override;

    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

    bool isActive() const;
    // Why the painter could not begin on a paged device (ok otherwise).
    Status beginStatus() const;

    void setScale(double width, double height) override;
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    void setFontSize(double points) override;
    void setBold(bool bold) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    void print(const QString &text) override;
    void lineTo(double x, double y) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawCircle(double cx, double cy, double r) override;
    void setLineWidth(double width) override;
    void newPage() override;
    // Ends the painter on a paged device. Fails when the painter never began or
    // reports a failure while finishing (a printer's own error state is for
    // its owner to check afterwards).
    Status endDoc() override;
    void abortDoc() override;

    const QFont &font() const { return m_font; }
    // Where the point (x, y) of the surface lies on the device, in pixels.
    QPointF toDevice(double x, double y) const;
    // The device pixels of one unit of X.
    double pixelsPerUnitX() const { return m_unitX; }
    // The device text is measured on.
    QPaintDevice *device() const { return m_device; }
    // The width of lines and circle outlines in units of X; 0: the thinnest.
    double lineWidth() const { return m_lineWidth; }
    // One line of the current font, in units of Y.
    double lineHeightUnits() const;
    // The ascent of the current font on the device, in pixels: text drawn at
    // Y has its baseline that far below Y.
    double ascentPixels() const;

    // A surface that measures exactly as this one, in its present state, and
    // draws nothing; it keeps its own copy of the device's metrics and of the
    // font, so that it may lay out on another thread while this one draws.
    std::unique_ptr<PainterSurface> measuringCopy() const;

private:
    friend class MeasuringCopy;

    void applyFont();
    void applyPen();
    const QFontMetricsF &metrics() const;

    QPainter *m_painter = nullptr;
    bool m_ownsPainter = false;
    QPagedPaintDevice *m_paged = nullptr;
    QPaintDevice *m_device = nullptr;
    QRectF m_area;
    QFont m_font;
    double m_unitX = 1; // device pixels per unit
    double m_unitY = 1;
    double m_x = 0;
    double m_y = 0;
    double m_lineWidth = 0;
    bool m_ended = false;
    bool m_pageFailed = false;

    // The metrics of m_font on the device, made when first needed after a
    // font change.
    mutable std::optional<QFontMetricsF> m_metrics;
    // Widths measured so far, in device pixels, per font size and weight.
    // Wrapping measures a line again for every word added to it, and a class
    // set wraps the same texts for every copy: shaping text is most of the
    // cost of a paper. Bounded by kMaxCachedWidths per font.
    mutable QHash<QPair<double, bool>, QHash<QString, double>> m_widths;
};

} // namespace velmora
