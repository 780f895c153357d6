#include "sheets/scan/scanpages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <poppler-qt6.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

constexpr double kMinDpi = 150;
constexpr double kMaxDpi = 200;
// Pages kept as a JPEG are decoded at their own resolution, scaled down by
// halves only beyond this.
constexpr double kMaxDecodedDpi = 300;
// An image file that is a JPEG of more pixels than this (an A4 page at
// 300 dpi has 8.7 million), such as a phone's photo, is decoded at half its
// size, which the JPEG decoder does at a fraction of the cost.
constexpr qint64 kMaxFullSizeJpegPixels = 9'000'000;
// A page made of drawings rather than a scanned image renders at this.
constexpr double kVectorDpi = 200;
// No rendered page is larger than this many pixels a side, whatever the
// page size a damaged file claims.
constexpr double kMaxPagePixels = 6000;

void quietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, {}); });
}

std::unique_ptr<Poppler::Document> loadPdf(const QByteArray &data)
{
    quietPoppler();
    auto document = Poppler::Document::loadFromData(data);
    if (document && document->isLocked())
        return nullptr;
    return document;
}

// The widest image a PDF carries, in pixels, or 0 for none. Image streams are
// never packed in object streams, so their dictionaries are plain text.
int widestPdfImage(const QByteArray &data)
{
    static const QRegularExpression widthEntry(QStringLiteral("/Width\\s+(\\d{1,6})"));
    int widest = 0;
    for (qsizetype at = data.indexOf("/Image"); at >= 0; at = data.indexOf("/Image", at + 1)) {
        const qsizetype from = std::max<qsizetype>(0, at - 400);
        const QString around = QString::fromLatin1(data.mid(from, 800));
        for (auto widths = widthEntry.globalMatch(around); widths.hasNext();)
            widest = std::max(widest, widths.next().captured(1).toInt());
    }
    return widest;
}

// A scanner's PDF usually holds each page as one JPEG image, in page order.
// Those are decoded directly, much faster than rendering the page. Empty
// when the file is not plainly so (other filters, masks, decode arrays, a
// count or a shape that does not match the pages); its pages are rendered.
QList<ScanFile::PageJpeg> pageJpegs(const QByteArray &data, const Poppler::Document &document)
{
    QList<ScanFile::PageJpeg> images;
    for (qsizetype at = data.indexOf("/DCTDecode"); at >= 0; at = data.indexOf("/DCTDecode", at + 1)) {
        const qsizetype object = data.lastIndexOf(" obj", at);
        const qsizetype stream = data.indexOf("stream", at);
        if (object < 0 || stream < 0 || stream - object > 2000)
            return {};
        const QByteArray dictionary = data.mid(object, stream - object);
        if (!dictionary.contains("/Image") || dictionary.contains("/Decode") || dictionary.contains("Mask") ||
            dictionary.contains("/FlateDecode") || dictionary.contains("/Filter ["))
            return {};
        qsizetype begin = stream + 6;
        if (data.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (begin < data.size() && (data[begin] == '\n' || data[begin] == '\r'))
            ++begin;
        const qsizetype end = data.indexOf("endstream", begin);
        if (end < 0)
            return {};
        images.append({begin, end - begin, 0});
        at = end;
    }
    if (images.size() != document.numPages())
        return {};
    for (int i = 0; i < images.size(); ++i) {
        QBuffer buffer;
        buffer.setData(QByteArray::fromRawData(data.constData() + images[i].offset, images[i].length));
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer, "jpeg").size();
        const auto page = document.page(i);
        if (!page || size.isEmpty())
            return {};
        const QSizeF points = page->pageSizeF();
        const double aspect = points.width() / points.height();
        if (std::abs(double(size.width()) / size.height() / aspect - 1) > 0.02)
            return {};
        images[i].dpi = size.width() / (points.width() / 72.0);
    }
    return images;
}

QImage toGrey(QImage image)
{
    if (image.isNull())
        return image;
    if (image.hasAlphaChannel()) {
        // Transparent parts are paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < flat.height(); ++y) {
            auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < flat.width(); ++x) {
                const int a = qAlpha(in[x]);
                const int white = 255 - a;
                out[x] = qRgb(qRed(in[x]) + white, qGreen(in[x]) + white, qBlue(in[x]) + white);
            }
        }
        image = flat;
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

ScanFile ScanFile::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ScanFile scan;
        scan.m_source = path;
        scan.m_error = QStringLiteral("The file could not be opened: %1").arg(file.errorString());
        return scan;
    }
    return fromData(file.readAll(), path);
}

ScanFile ScanFile::fromData(const QByteArray &data, const QString &source)
{
    ScanFile scan;
    scan.m_source = source;
    scan.m_data = data;
    if (data.left(1024).contains("%PDF-")) {
        const auto document = loadPdf(data);
        if (!document) {
            scan.m_error = QStringLiteral("The PDF file could not be read (damaged or protected by a password).");
            return scan;
        }
        if (document->numPages() < 1) {
            scan.m_error = QStringLiteral("The PDF file has no pages.");
            return scan;
        }
        scan.m_kind = Kind::Pdf;
        scan.m_pages = document->numPages();
        const auto first = document->page(0);
        const double widthInches = first ? first->pageSizeF().width() / 72.0 : 0;
        const int widest = widestPdfImage(data);
        scan.m_dpi = widest > 0 && widthInches > 0 ? std::clamp(widest / widthInches, kMinDpi, kMaxDpi) : kVectorDpi;
        scan.m_jpegs = pageJpegs(data, *document);
        return scan;
    }
    QBuffer buffer(&scan.m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        scan.m_error = QStringLiteral("The file is neither a PDF nor an image that can be read.");
        return scan;
    }
    scan.m_kind = Kind::Image;
    scan.m_pages = std::max(1, reader.imageCount());
    return scan;
}

ScanPage ScanFile::page(int index) const
{
    switch (m_kind) {
    case Kind::Pdf:
        if (index < m_jpegs.size() && !m_resolutionSet)
            return decodeJpeg(index);
        return renderPdfPage(index);
    case Kind::Image:
        return decodeImage(index);
    case Kind::Unreadable:
        break;
    }
    return {m_source, index + 1, {}, m_error};
}

ScanPage ScanFile::renderPdfPage(int index) const
{
    ScanPage result{m_source, index + 1, {}, {}};
    const auto document = loadPdf(m_data);
    const auto page = document ? document->page(index) : nullptr;
    if (!page) {
        result.error = QStringLiteral("The page could not be read from the PDF file.");
        return result;
    }
    // Poppler's own rasteriser: its QPainter backend is faster but crashes on
    // some damaged fonts, and a scan file may be damaged. A scanner's page of
    // one JPEG image does not come here: decodeJpeg reads it directly.
    document->setRenderBackend(Poppler::Document::SplashBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const QSizeF size = page->pageSizeF();
    const double longest = std::max(size.width(), size.height()) / 72.0;
    if (!(longest > 0)) {
        result.error = QStringLiteral("The page has no size.");
        return result;
    }
    const double dpi = std::min(m_dpi, kMaxPagePixels / longest);
    result.image = toGrey(page->renderToImage(dpi, dpi));
    if (result.image.isNull())
        result.error = QStringLiteral("The page could not be rendered.");
    return result;
}

ScanPage ScanFile::decodeJpeg(int index) const
{
    ScanPage result{m_source, index + 1, {}, {}};
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(m_data.constData() + m_jpegs[index].offset, m_jpegs[index].length));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Very fine scans are decoded at a half or a quarter of their size,
    // which the JPEG decoder does at little cost.
    QSize size = reader.size();
    for (double dpi = m_jpegs[index].dpi; dpi > kMaxDecodedDpi; dpi /= 2)
        size /= 2;
    if (size != reader.size())
        reader.setScaledSize(size);
    result.image = toGrey(reader.read());
    if (result.image.isNull())
        result.error = QStringLiteral("The page's image could not be read: %1").arg(reader.errorString());
    return result;
}

ScanPage ScanFile::decodeImage(int index) const
{
    ScanPage result{m_source, index + 1, {}, {}};
    QBuffer buffer;
    buffer.setData(m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (index > 0 && !reader.jumpToImage(index)) {
        result.error = QStringLiteral("Image %1 could not be found in the file.").arg(index + 1);
        return result;
    }
    const QSize size = reader.size();
    if (reader.format() == "jpeg" && qint64(size.width()) * size.height() > kMaxFullSizeJpegPixels)
        reader.setScaledSize(size / 2);
    result.image = toGrey(reader.read());
    if (result.image.isNull())
        result.error = QStringLiteral("The image could not be read: %1").arg(reader.errorString());
    return result;
}

void forEachScanPage(const QStringList &files, const std::function<void(ScanPage &&)> &visit)
{
    for (const QString &path : files) {
        const ScanFile file = ScanFile::open(path);
        for (int i = 0; i < file.pageCount(); ++i)
            visit(file.page(i));
    }
}

} // namespace velmora
