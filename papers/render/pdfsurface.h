#pragma once

#include "papers/render/paintersurface.h"
#include "papers/render/pdfdocument.h"
#include "papers/surface.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QRawFont>
#include <memory>

class QBuffer;
class QIODevice;
class QPainterPath;
class QPdfWriter;

namespace velmora {

// The resolution pages are laid out at, as on a printer of 600 dpi.
constexpr int kPdfResolution = 600;

// A Surface that writes a PDF document to a device, page by page.
//
// Text is measured and laid out exactly as a PainterSurface over a QPdfWriter
// of the same page layout and resolution does it (one is kept for measuring),
// so lines and pages break in the same places and every word lands where the
// painter would put it. The document is written directly: each line of text
// is one text operation with the glyphs of an embedded font subset (searchable
// and copyable), where the painter writes every glyph as its own operation.
// A line the font cannot show glyph by glyph alone (a missing glyph, a tab, a
// control or combining character) is laid out by Qt's text engine, as the
// painter lays it out, and written glyph by glyph; the glyphs of a face that
// cannot be embedded are drawn as outlines.
//
// Pages may also be drawn on other threads: a part surface draws pages for
// the same document, and they join it, in the order the document wants them,
// through addPages.
class PdfSurface : public Surface
{
public:
    // device must be open for writing and empty; title and creator go into the
    // document information.
    PdfSurface(QIODevice &device, const QPageLayout &layout, const QString &title, const QString &creator,
               const QFont &font = paperFont());
    // A part of document's file, for use on another thread: it measures with
    // layout, a measuringCopy() of document that outlives the part, and keeps
    // its pages for takePages. document must outlive the part.
    PdfSurface(const PdfSurface &document, PainterSurface &layout);
    ~PdfSurface() override;

    PdfSurface(const PdfSurface &) = delete;
    PdfSurface &operator=(const PdfSurface &) = delete;

    void setScale(double width, double height) override;
    double currentX() const override;
    double currentY() const override;
    void setCurrentX(double x) override;
    void setCurrentY(double y) override;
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
    // Writes the last page and what ends the file; fails when a write to the
    // device failed. A part only ends its page.
    Status endDoc() override;
    void abortDoc() override;

    // A surface that measures exactly as this one, in its present state, and
    // draws nothing (see PainterSurface::measuringCopy).
    std::unique_ptr<PainterSurface> measuringCopy() const;
    // Of a part: ends its page and hands over its pages, compressed.
    QList<QByteArray> takePages();
    // Adds the pages a part drew after the pages drawn so far; the next
    // drawing starts another page. A page begun here with nothing drawn on
    // it is left out.
    void addPages(const QList<QByteArray> &pages);

private:
    struct Glyph
    {
        quint32 index = 0;
        double advance = 0; // device pixels
        double width = 0;   // as the document declares it, thousandths of the size
        bool plain = false; // shown by its glyph alone, without shaping
    };
    struct Face
    {
        QRawFont raw;
        PdfFont font;
        QHash<char32_t, Glyph> glyphs;
    };

    Face &face();
    const Glyph &glyph(Face &face, char32_t code);
    void drawTextLine(const QString &line, QPointF baseline);
    // A line the text engine lays out glyph by glyph.
    void drawLaidOut(const QString &line, QPointF baseline);
    // A glyph of a face that cannot be embedded.
    void drawOutline(const QPainterPath &path);
    QPointF toPage(QPointF device) const;
    void appendPoint(QPointF device);
    // Sets the line width of the page before a path is stroked.
    void applyLineWidth();
    // Writes the page drawn so far, or keeps it for takePages.
    void finishPage();

    std::unique_ptr<PdfDocument> m_ownDocument;
    PdfDocument *m_document = nullptr;
    bool m_isPart = false;
    std::unique_ptr<QBuffer> m_metricsBuffer;
    std::unique_ptr<QPdfWriter> m_metricsDevice;
    std::unique_ptr<PainterSurface> m_ownLayout;
    PainterSurface *m_layout = nullptr;
    QHash<QPair<double, bool>, Face> m_faces;
    QByteArray m_content;
    QList<QByteArray> m_pages; // a part's finished pages
    // Device pixels to page points.
    double m_scale = 1;
    QPointF m_origin;    // the drawable area's top left, device pixels
    double m_height = 0; // of the page, points
    double m_strokeWidth = -1; // set on the page; -1: not yet
    bool m_pageUsed = false;   // drawn on, or begun with newPage()
    bool m_ended = false;
};

} // namespace velmora
