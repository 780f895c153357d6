#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPageLayout>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace velmora {

// Appends value to out as a PDF number with at most decimals decimals and no
// trailing zeros ("12.5", "-0.03", "7").
void appendPdfNumber(QByteArray &out, double value, int decimals = 2);

// A font of a PDF document as its pages use it.
struct PdfFont
{
    int id = -1;         // -1: the face cannot be embedded, its text is drawn as outlines
    QByteArray resource; // the name content selects it by ("F3A41C2D0")
    QList<double> widths; // advance per glyph as declared, thousandths of the size

    bool isEmbedded() const { return id >= 0; }
    double width(quint32 glyph) const;
};

// A PDF document written page by page to a device: the pages' content
// streams compressed as they come, the fonts they use embedded at the end as
// subsets (CID-keyed TrueType with a ToUnicode map, so text can be searched
// and copied), then the page tree, the document information and the cross
// reference table. Every page has the full size of layout.
// Pages are added on one thread; font and useGlyph may be called from any
// thread. The bytes written depend only on the pages and the glyphs used, not
// on the order fonts and glyphs were first asked for.
class PdfDocument
{
public:
    // device must be open for writing and empty.
    PdfDocument(QIODevice &device, const QPageLayout &layout, QString title, QString creator);
    ~PdfDocument();

    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // The font for the face of raw, the same for every size of it; not
    // embedded when the face has no TrueType outlines or its licence does not
    // allow embedding.
    PdfFont font(const QRawFont &raw);
    // Marks glyph of an embedded font as used, standing for text (none when
    // empty).
    void useGlyph(int font, quint32 glyph, const QString &text);

    // The content of a page, compressed as addPage wants it.
    static QByteArray packContent(const QByteArray &content);
    // Writes a page with packed content (page space in points, origin at the
    // bottom left).
    void addPage(const QByteArray &packed);
    qsizetype pageCount() const { return m_pages.size(); }
    // Writes the fonts, the page tree and what ends the file. False when a
    // write to the device failed, here or earlier.
    bool finish();

private:
    struct Font;

    int reserveObject();
    void beginObject(int id);
    void write(const QByteArray &bytes);
    void writeStream(int id, const QByteArray &data, const QByteArray &extraKeys = {});
    void writeFont(Font &font);

    QIODevice &m_device;
    QPageLayout m_layout;
    QString m_title;
    QString m_creator;
    qint64 m_written = 0;
    bool m_failed = false;
    QList<qint64> m_offsets; // by object number - 1; -1 until written
    QList<int> m_pages;
    int m_catalog = 0;
    int m_pageTree = 0;
    int m_resources = 0;
    QMutex m_fontsMutex;
    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<QString, PdfFont> m_fontByFace;
};

} // namespace velmora
