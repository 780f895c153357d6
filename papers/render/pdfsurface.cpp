#include "papers/render/pdfsurface.h"

#include "base/textlines.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <cmath>

namespace velmora {

namespace {

// The control point distance of a quarter circle drawn as one cubic curve.
constexpr double kKappa = 0.5522847498307936;
// Decimals of page coordinates, in points.
constexpr int kPlaces = 3;
// A glyph lands where the painter puts it to within this many thousandths of
// the font size (a thousandth of a point at 10 pt): advances and declared
// widths differ by rounding, and a spacing is written once the difference
// adds up to this.
constexpr double kLeastSpacing = 0.5;
// Every page starts with the painter's pen: square caps and bevelled joins.
constexpr char kPagePrologue[] = "2 J 2 j\n";

// Appends a glyph number as the two bytes of an Identity-H code inside a
// literal string, escaping the bytes a string may not hold as they are.
void appendGlyphCode(QByteArray &out, quint32 index)
{
    for (const auto byte : {char((index >> 8) & 0xFF), char(index & 0xFF)}) {
        if (byte == '\r') {
            out += "\\r"; // a bare carriage return would be read as a line feed
            continue;
        }
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
}

// A character the painter shows by its glyph and advance alone: no control,
// format or combining character, which text layout treats on its own.
bool isPlain(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

PdfSurface::PdfSurface(QIODevice &device, const QPageLayout &layout, const QString &title, const QString &creator,
                       const QFont &font)
    : m_ownDocument(std::make_unique<PdfDocument>(device, layout, title, creator))
    , m_document(m_ownDocument.get())
    , m_metricsBuffer(std::make_unique<QBuffer>())
    , m_metricsDevice(std::make_unique<QPdfWriter>(m_metricsBuffer.get()))
{
    // The writer paints nothing: it is the page fonts are measured on.
    m_metricsDevice->setPageLayout(layout);
    m_metricsDevice->setResolution(kPdfResolution);
    m_ownLayout = std::make_unique<PainterSurface>(
        m_metricsDevice.get(), QRectF(0, 0, m_metricsDevice->width(), m_metricsDevice->height()), font);
    m_layout = m_ownLayout.get();
    m_scale = 72.0 / kPdfResolution;
    m_origin = layout.paintRectPixels(kPdfResolution).topLeft();
    m_height = layout.fullRectPoints().height();
    m_content = kPagePrologue;
}

PdfSurface::PdfSurface(const PdfSurface &document, PainterSurface &layout)
    : m_document(document.m_document)
    , m_isPart(true)
    , m_layout(&layout)
    , m_scale(document.m_scale)
    , m_origin(document.m_origin)
    , m_height(document.m_height)
{
    m_content = kPagePrologue;
}

PdfSurface::~PdfSurface() = default;

void PdfSurface::setScale(double width, double height)
{
    m_layout->setScale(width, height);
}

double PdfSurface::currentX() const
{
    return m_layout->currentX();
}

double PdfSurface::currentY() const
{
    return m_layout->currentY();
}

void PdfSurface::setCurrentX(double x)
{
    m_layout->setCurrentX(x);
}

void PdfSurface::setCurrentY(double y)
{
    m_layout->setCurrentY(y);
}

void PdfSurface::setFontSize(double points)
{
    m_layout->setFontSize(points);
}

void PdfSurface::setBold(bool bold)
{
    m_layout->setBold(bold);
}

double PdfSurface::textWidth(const QString &text) const
{
    return m_layout->textWidth(text);
}

double PdfSurface::textHeight(const QString &text) const
{
    return m_layout->textHeight(text);
}

std::unique_ptr<PainterSurface> PdfSurface::measuringCopy() const
{
    return m_layout->measuringCopy();
}

PdfSurface::Face &PdfSurface::face()
{
    const QFont &font = m_layout->font();
    const auto key = qMakePair(font.pointSizeF(), font.bold());
    auto found = m_faces.find(key);
    if (found == m_faces.end()) {
        Face made;
        made.raw = QRawFont::fromFont(QFont(font, m_layout->device()));
        if (made.raw.isValid())
            made.font = m_document->font(made.raw);
        found = m_faces.insert(key, made);
    }
    return *found;
}

const PdfSurface::Glyph &PdfSurface::glyph(Face &face, char32_t code)
{
    auto found = face.glyphs.constFind(code);
    if (found != face.glyphs.constEnd())
        return *found;
    Glyph made;
    const QString text = QString::fromUcs4(&code, 1);
    const QList<quint32> indexes = face.raw.glyphIndexesForString(text);
    if (indexes.size() == 1 && indexes.first() != 0) {
        made.index = indexes.first();
        const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(indexes);
        made.advance = advances.isEmpty() ? 0 : advances.first().x();
        made.plain = isPlain(code) && face.font.isEmbedded();
        if (made.plain) {
            made.width = face.font.width(made.index);
            m_document->useGlyph(face.font.id, made.index, text);
        }
    }
    return *face.glyphs.insert(code, made);
}

QPointF PdfSurface::toPage(QPointF device) const
{
    return {m_scale * (device.x() + m_origin.x()), m_height - m_scale * (device.y() + m_origin.y())};
}

void PdfSurface::appendPoint(QPointF device)
{
    const QPointF page = toPage(device);
    appendPdfNumber(m_content, page.x(), kPlaces);
    m_content += ' ';
    appendPdfNumber(m_content, page.y(), kPlaces);
    m_content += ' ';
}

void PdfSurface::print(const QString &text)
{
    if (!m_ended) {
        m_pageUsed = true;
        const QStringList lines = splitTextLines(text);
        const double lineHeight = m_layout->lineHeightUnits();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const double x = i == 0 ? m_layout->currentX() : 0;
            const double y = m_layout->currentY() + double(i) * lineHeight;
            drawTextLine(lines[i], m_layout->toDevice(x, y) + QPointF(0, m_layout->ascentPixels()));
        }
    }
    m_layout->print(text); // moves to the next line as the painter does
}

void PdfSurface::drawTextLine(const QString &line, QPointF baseline)
{
    Face &font = face();
    if (!font.font.isEmbedded())
        return drawLaidOut(line, baseline);

    // The glyphs with the painter's advances; each advance that differs from
    // the width the document declares becomes a spacing in the TJ array.
    const double pixelSize = font.raw.pixelSize();
    QByteArray run = "BT /" + font.font.resource + ' ';
    appendPdfNumber(run, pixelSize * m_scale, kPlaces);
    run += " Tf ";
    const QPointF start = toPage(baseline);
    appendPdfNumber(run, start.x(), kPlaces);
    run += ' ';
    appendPdfNumber(run, start.y(), kPlaces);
    run += " Td [(";
    double wanted = 0; // where the next glyph starts, thousandths of the size
    double placed = 0; // where the document puts it
    for (qsizetype at = 0; at < line.size(); ++at) {
        char32_t code = line[at].unicode();
        if (line[at].isHighSurrogate() && at + 1 < line.size() && line[at + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(line[at], line[at + 1]);
            ++at;
        }
        const Glyph &shown = glyph(font, code);
        if (!shown.plain)
            return drawLaidOut(line, baseline);
        appendGlyphCode(run, shown.index);
        wanted += shown.advance * 1000.0 / pixelSize;
        placed += shown.width;
        if (std::abs(placed - wanted) >= kLeastSpacing && at + 1 < line.size()) {
            const double spacing = std::round((placed - wanted) * 10) / 10;
            run += ')';
            appendPdfNumber(run, spacing, 1);
            run += '(';
            placed -= spacing;
        }
    }
    run += ")] TJ ET\n";
    m_content += run;
}

void PdfSurface::drawLaidOut(const QString &line, QPointF baseline)
{
    // Laid out by the text engine the painter draws with: tab stops, marks
    // and fallback fonts as the painter places them, each glyph at its own
    // position.
    QTextLayout layout(line, QFont(m_layout->font(), m_layout->device()), m_layout->device());
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    layout.endLayout();
    if (!laid.isValid())
        return;
    const QPointF origin = baseline - QPointF(0, laid.ascent());
    for (const QGlyphRun &glyphRun : layout.glyphRuns()) {
        const QRawFont raw = glyphRun.rawFont();
        const QList<quint32> glyphs = glyphRun.glyphIndexes();
        const QList<QPointF> positions = glyphRun.positions();
        const qsizetype count = std::min(glyphs.size(), positions.size());
        const PdfFont font = m_document->font(raw);
        if (!font.isEmbedded()) {
            for (qsizetype g = 0; g < count; ++g)
                drawOutline(raw.pathForGlyph(glyphs[g]).translated(origin + positions[g]));
            continue;
        }
        // The characters of the line that stand for the run's glyphs, for the
        // document's text.
        QHash<quint32, QString> meaning;
        for (qsizetype at = 0; at < line.size(); ++at) {
            const qsizetype length = line[at].isHighSurrogate() && at + 1 < line.size() ? 2 : 1;
            const QString character = line.mid(at, length);
            const QList<quint32> index = raw.glyphIndexesForString(character);
            if (index.size() == 1 && !meaning.contains(index.first()))
                meaning.insert(index.first(), character);
            at += length - 1;
        }
        QByteArray run = "BT /" + font.resource + ' ';
        appendPdfNumber(run, raw.pixelSize() * m_scale, kPlaces);
        run += " Tf\n";
        for (qsizetype g = 0; g < count; ++g) {
            m_document->useGlyph(font.id, glyphs[g], meaning.value(glyphs[g]));
            // Placed absolutely, so that rounding does not add up along the line.
            const QPointF at = toPage(origin + positions[g]);
            run += "1 0 0 1 ";
            appendPdfNumber(run, at.x(), kPlaces);
            run += ' ';
            appendPdfNumber(run, at.y(), kPlaces);
            run += " Tm (";
            appendGlyphCode(run, glyphs[g]);
            run += ") Tj\n";
        }
        m_content += run + "ET\n";
    }
}

void PdfSurface::drawOutline(const QPainterPath &path)
{
    if (path.elementCount() == 0)
        return;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            appendPoint(element);
            m_content += "m ";
        } else if (element.isLineTo()) {
            appendPoint(element);
            m_content += "l ";
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            appendPoint(element);
            appendPoint(path.elementAt(i + 1));
            appendPoint(path.elementAt(i + 2));
            m_content += "c ";
            i += 2;
        }
    }
    // Glyph outlines are filled by the non-zero winding rule.
    m_content += "f\n";
}

void PdfSurface::applyLineWidth()
{
    // The thinnest line is one device pixel, as the painter's default pen.
    const double lineWidth = m_layout->lineWidth();
    const double width = (lineWidth > 0 ? lineWidth * m_layout->pixelsPerUnitX() : 1.0) * m_scale;
    m_pageUsed = true;
    if (width != m_strokeWidth) {
        appendPdfNumber(m_content, width, kPlaces + 1);
        m_content += " w\n";
        m_strokeWidth = width;
    }
}

void PdfSurface::lineTo(double x, double y)
{
    if (!m_ended) {
        applyLineWidth();
        appendPoint(m_layout->toDevice(currentX(), currentY()));
        m_content += "m ";
        appendPoint(m_layout->toDevice(x, y));
        m_content += "l S\n";
    }
    m_layout->lineTo(x, y);
}

void PdfSurface::fillRect(double x, double y, double w, double h)
{
    if (m_ended)
        return;
    m_pageUsed = true;
    const QPointF a = toPage(m_layout->toDevice(x, y));
    const QPointF b = toPage(m_layout->toDevice(x + w, y + h));
    appendPdfNumber(m_content, std::min(a.x(), b.x()), kPlaces);
    m_content += ' ';
    appendPdfNumber(m_content, std::min(a.y(), b.y()), kPlaces);
    m_content += ' ';
    appendPdfNumber(m_content, std::abs(b.x() - a.x()), kPlaces);
    m_content += ' ';
    appendPdfNumber(m_content, std::abs(b.y() - a.y()), kPlaces);
    m_content += " re f\n";
}

void PdfSurface::drawCircle(double cx, double cy, double r)
{
    if (m_ended)
        return;
    const QPointF c = m_layout->toDevice(cx, cy);
    const double rx = m_layout->toDevice(cx + r, cy).x() - c.x();
    const double ry = m_layout->toDevice(cx, cy + r).y() - c.y();
    const double kx = kKappa * rx;
    const double ky = kKappa * ry;
    applyLineWidth();
    appendPoint(c + QPointF(rx, 0));
    m_content += "m ";
    const QPointF curves[4][3] = {
        {c + QPointF(rx, ky), c + QPointF(kx, ry), c + QPointF(0, ry)},
        {c + QPointF(-kx, ry), c + QPointF(-rx, ky), c + QPointF(-rx, 0)},
        {c + QPointF(-rx, -ky), c + QPointF(-kx, -ry), c + QPointF(0, -ry)},
        {c + QPointF(kx, -ry), c + QPointF(rx, -ky), c + QPointF(rx, 0)},
    };
    for (const auto &curve : curves) {
        for (const QPointF &point : curve)
            appendPoint(point);
        m_content += "c ";
    }
    m_content += "h S\n";
}

void PdfSurface::setLineWidth(double width)
{
    m_layout->setLineWidth(width);
}

void PdfSurface::finishPage()
{
    QByteArray packed = PdfDocument::packContent(m_content);
    if (m_isPart)
        m_pages.append(std::move(packed));
    else
        m_document->addPage(packed);
    m_content = kPagePrologue;
    m_strokeWidth = -1;
}

void PdfSurface::newPage()
{
    if (!m_ended) {
        finishPage();
        m_pageUsed = true;
    }
    m_layout->newPage();
}

QList<QByteArray> PdfSurface::takePages()
{
    if (m_pageUsed)
        finishPage();
    m_pageUsed = false;
    return std::exchange(m_pages, {});
}

void PdfSurface::addPages(const QList<QByteArray> &pages)
{
    if (m_ended)
        return;
    if (m_pageUsed)
        finishPage();
    for (const QByteArray &page : pages)
        m_document->addPage(page);
    m_pageUsed = false;
}

Status PdfSurface::endDoc()
{
    if (m_ended)
        return Status::error(QStringLiteral("The printer could not finish the document."));
    if (m_isPart) {
        finishPage();
        return Status::ok();
    }
    m_ended = true;
    if (m_pageUsed || m_document->pageCount() == 0)
        finishPage();
    if (!m_document->finish())
        return Status::error(QStringLiteral("The printer could not finish the document."));
    return Status::ok();
}

void PdfSurface::abortDoc()
{
    // The owner of the device drops what was written.
    m_ended = true;
}

} // namespace velmora
