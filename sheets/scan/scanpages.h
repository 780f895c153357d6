#pragma once

#include <QByteArray>
#include <QList>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// One page of a scan file, as an 8-bit grey image.
struct ScanPage
{
    QString source;
    int sourcePage = 1;
    QImage image;  // Format_Grayscale8; null when it could not be read
    QString error; // why the page could not be read
};

// A scan file held in memory: a PDF (each page rendered at the resolution of
// the images it carries, at least 150 dpi) or an image file (PNG, JPEG, every
// frame of a TIFF). Pages are produced one at a time; page() may be called
// from several threads at once.
class ScanFile
{
public:
    static ScanFile open(const QString &path);
    static ScanFile fromData(const QByteArray &data, const QString &source);

    const QString &source() const { return m_source; }
    // At least 1: a file that cannot be read has one page carrying its error.
    int pageCount() const { return m_pages; }
    ScanPage page(int index) const; // 0-based
    // The resolution PDF pages are rendered at: that of the images the file
    // carries, within 150..200 dpi, or 200 dpi for pages without images.
    // A page that is just one JPEG image is decoded at the image's own
    // resolution instead, unless another resolution is set.
    double pdfResolution() const { return m_dpi; }
    void setPdfResolution(double dpi)
    {
        m_dpi = dpi;
        m_resolutionSet = true;
    }

    // Where a page's JPEG lies in the file, and its resolution.
    struct PageJpeg
    {
        qsizetype offset = 0;
        qsizetype length = 0;
        double dpi = 0;
    };

private:
    enum class Kind { Unreadable, Pdf, Image };

    QString m_source;
    QByteArray m_data;
    Kind m_kind = Kind::Unreadable;
    int m_pages = 1;
    double m_dpi = 0;
    bool m_resolutionSet = false;
    QList<PageJpeg> m_jpegs; // each page's JPEG, when the file is simply that
    QString m_error;

    ScanPage renderPdfPage(int index) const;
    ScanPage decodeJpeg(int index) const;
    ScanPage decodeImage(int index) const;
};

// Reads every page of the scan files, calling visit for each page in file
// order; a file that cannot be read at all gives one page with its error.
void forEachScanPage(const QStringList &files, const std::function<void(ScanPage &&)> &visit);

} // namespace velmora
