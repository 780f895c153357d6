/*
 * Writes a PDF 1.4 file to a device in one pass. Objects get numbers from reserveObject, and
 * beginObject notes each one's byte offset as it starts, so finish can build the cross reference
 * table from those offsets. The catalog, page tree and shared resources are reserved first, as
 * objects 1 to 3, but written last, once every page and font is known. While pages are drawn,
 * fonts are collected under a mutex; each face keeps its tables and the glyphs used, with the
 * characters they stand for. finish turns each used face into subset font objects before the page
 * tree.
 */
#include "papers/render/pdfdocument.h"

#include "papers/render/fontsubset.h"

#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QPageSize>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Page content is mostly the same few operators and glyph numbers again and
// again; a quick compression level loses little on it. Fonts and maps are
// compressed once a document, as tightly as zlib can.
constexpr int kContentCompression = 1;
constexpr int kFontCompression = 9;
// Entries per block of a ToUnicode map, the most a block may hold.
constexpr int kMapBlock = 100;

// Reads big-endian, as TrueType tables are stored; a read past the end gives 0, so a short or
// missing table yields zeros instead of reading past the data.
qint16 readI16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<qint16>(data.constData() + at) : qint16(0);
}

quint16 readU16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : quint16(0);
}

QByteArray deflated(const QByteArray &data, int level)
{
    // qCompress puts the length in front of a zlib stream, which is what
    // FlateDecode reads.
    return qCompress(data, level).mid(4);
}

// A text string of the document information: UTF-16 with its byte order mark.
QByteArray textString(const QString &text)
{
    // Each code unit becomes four upper-case hex digits: adding 0x10000 keeps the leading zeros,
    // so 'A' (0x41) gives 10041 and right(4) leaves 0041. Characters outside the BMP go as their
    // two surrogates.
    QByteArray hex("<FEFF");
    for (QChar c : text)
        hex += QByteArray::number(c.unicode() + 0x10000, 16).right(4).toUpper();
    return hex + '>';
}

// Same four-digit padding as textString, so 7 gives 0007.
QByteArray hex4(quint32 value)
{
    return QByteArray::number(value + 0x10000, 16).right(4).toUpper();
}

// A name made of the letters and digits of the face's family and style.
QByteArray faceName(const QRawFont &raw)
{
    QByteArray name;
    for (QChar c : raw.familyName() + QLatin1Char('-') + raw.styleName()) {
        // Only ASCII letters, digits and hyphens are kept, since the name goes into a PDF name
        // unescaped.
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-')))
            name += char(c.unicode());
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

} // namespace

void appendPdfNumber(QByteArray &out, double value, int decimals)
{
    // Rounds once to an integer count of the last decimal and prints it in integer arithmetic, so
    // no exponent form appears. For 12.5 with 2 decimals, scaled is 1250, printed as 12, then the
    // fraction 50 gives 5 and stops at zero: 12.5. For -0.03, scaled is -3, printed as -0, then
    // the digits 0 and 3.
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    long long scaled = std::llround(value * double(scale));
    // The sign is taken after rounding, so -0.001 at 2 decimals rounds to 0 and prints 0, not -0.
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    out += QByteArray::number(scaled / scale);
    long long fraction = scaled % scale;
    if (fraction == 0)
        return;
    out += '.';
    // Leading zeros of the fraction come out as digits; trailing ones are left off once the
    // fraction reaches 0.
    for (long long digit = scale / 10; digit > 0 && fraction > 0; digit /= 10) {
        out += char('0' + fraction / digit);
        fraction %= digit;
    }
}

double PdfFont::width(quint32 glyph) const
{
    // Glyphs past the last full metric share its advance.
    return widths[std::min(qsizetype(glyph), widths.size() - 1)];
}

// A face kept for embedding: its tables are read when it is first used, on
// whichever thread that is.
struct PdfDocument::Font
{
    PdfFont font;
    QByteArray name;
    // The TrueType tables subsetTrueTypeFont needs, copied from the face once.
    QHash<QByteArray, QByteArray> tables;
    // Glyph number to the characters it stands for, an empty string meaning none. A QMap keeps it
    // sorted, so writeFont's output does not depend on the order glyphs were used.
    QMap<quint32, QString> used;
    // The head table's bounding box in thousandths of the em.
    int box[4] = {0, 0, 0, 0};
    int ascent = 0;
    int descent = 0;
    int object = 0; // the Type0 font object
};

PdfDocument::PdfDocument(QIODevice &device, const QPageLayout &layout, QString title, QString creator)
    : m_device(device)
    , m_layout(layout)
    , m_title(std::move(title))
    , m_creator(std::move(creator))
{
    // The header line, then a comment of bytes above 127 that marks the file as binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Reserved first so they become objects 1, 2 and 3; pages refer to the tree and the resources
    // long before finish writes them.
    m_catalog = reserveObject();
    m_pageTree = reserveObject();
    m_resources = reserveObject();
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::reserveObject()
{
    // Numbers start at 1: the n-th reserved object is number n, and its offset sits at index n-1,
    // staying -1 until beginObject.
    m_offsets.append(-1);
    return int(m_offsets.size());
}

void PdfDocument::beginObject(int id)
{
    // The offset is taken before the object header goes out, since the cross reference table
    // points at the header.
    m_offsets[id - 1] = m_written;
    write(QByteArray::number(id) + " 0 obj\n");
}

void PdfDocument::write(const QByteArray &bytes)
{
    if (m_failed)
        return;
    // A short write marks the document failed; later writes are skipped and finish returns false.
    if (m_device.write(bytes) != bytes.size())
        m_failed = true;
    m_written += bytes.size();
}

void PdfDocument::writeStream(int id, const QByteArray &data, const QByteArray &extraKeys)
{
    const QByteArray packed = deflated(data, kFontCompression);
    beginObject(id);
    // /Length is the compressed size; extraKeys lets the font file add /Length1, its size before
    // compression.
    write("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode" + extraKeys + " >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

PdfFont PdfDocument::font(const QRawFont &raw)
{
    // The key has no size, so every size of a face shares one PdfFont; weight and style are in it
    // so that bold and regular faces differ.
    const QString face = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                         QString::number(int(raw.weight())) + QString::number(int(raw.style()));
    // Held across the lookup and the table reads, so two threads asking for a new face at once
    // make a single entry.
    QMutexLocker lock(&m_fontsMutex);
    if (auto known = m_fontByFace.constFind(face); known != m_fontByFace.constEnd())
        return *known;

    PdfFont made;
    auto font = std::make_unique<Font>();
    for (const char *tag : {"head", "hhea", "hmtx", "maxp", "glyf", "loca", "cvt ", "fpgm", "prep"})
        font->tables.insert(tag, raw.fontTable(tag));
    const QByteArray &head = font->tables["head"];
    const QByteArray &hhea = font->tables["hhea"];
    const QByteArray &hmtx = font->tables["hmtx"];
    // The OS/2 fsType field: restricted-licence or bitmap-only embedding rules out embedding
    // outlines. A missing table reads as 0, which allows it.
    const quint16 licence = readU16(raw.fontTable("OS/2"), 8);
    const bool restricted = (licence & 0x000F) == 0x0002 || (licence & 0x0200) != 0;
    // A face is embedded only if its tables make a subset; the glyphs a
    // document uses then cannot make it fail.
    const auto readTable = [&font](const char *tag) { return font->tables.value(tag); };
    // A restricted licence, a short head or hhea table, or a failed trial subset leaves widths
    // empty, so the face is not embedded and its PdfFont keeps id -1.
    if (!restricted && head.size() >= 54 && hhea.size() >= 36 && !subsetTrueTypeFont(readTable, {}).isEmpty()) {
        // Converts design units to thousandths of the em. Units per em below 16, or missing, count
        // as 16, which avoids a division by zero. With 2048 units, an advance of 1229 becomes
        // 600.098 after rounding to thousandths.
        const double toThousandths = 1000.0 / std::max<quint16>(16, readU16(head, 18));
        for (int i = 0; i < 4; ++i)
            font->box[i] = int(std::lround(readI16(head, 36 + 2 * i) * toThousandths));
        font->ascent = int(std::lround(readI16(hhea, 4) * toThousandths));
        font->descent = int(std::lround(readI16(hhea, 6) * toThousandths));
        const quint16 metrics = readU16(hhea, 34);
        // Only the long metrics of hmtx are read, and no further than the table holds; glyphs past
        // them take the last width through PdfFont::width.
        for (quint16 i = 0; i < metrics && (i + 1) * 4 <= hmtx.size(); ++i)
            made.widths.append(std::round(readU16(hmtx, i * 4) * toThousandths * 1000.0) / 1000.0);
    }
    if (!made.widths.isEmpty()) {
        // Named after the face, so that the name is the same whichever font
        // a document happens to ask for first.
        const QByteArray utf8 = face.toUtf8();
        // FNV-1a over the key's UTF-8 bytes; the resource name is F followed by eight hex digits
        // of the hash.
        quint32 hash = 2166136261u;
        for (char c : utf8)
            hash = (hash ^ quint8(c)) * 16777619u;
        // id is the font's index in m_fonts, which useGlyph relies on; finish sorts m_fonts, so
        // every useGlyph call must come before finish.
        made.id = int(m_fonts.size());
        made.resource = 'F' + QByteArray::number(hash, 16).rightJustified(8, '0');
        font->name = faceName(raw);
        font->font = made;
        m_fonts.push_back(std::move(font));
    }
    // Faces that cannot be embedded are cached too, so their tables are not read again.
    m_fontByFace.insert(face, made);
    return made;
}

void PdfDocument::useGlyph(int font, quint32 glyph, const QString &text)
{
    QMutexLocker lock(&m_fontsMutex);
    // font must be an id returned by font(), that is, of an embedded face.
    QMap<quint32, QString> &used = m_fonts[size_t(font)]->used;
    // A non-empty text replaces an empty one, so a glyph first seen without a character still gets
    // one later.
    auto known = used.find(glyph);
    // Of several characters with one glyph, the first in Unicode order
    // stands for it.
    if (known == used.end())
        used.insert(glyph, text);
    else if (!text.isEmpty() && (known->isEmpty() || text < *known))
        *known = text;
}

QByteArray PdfDocument::packContent(const QByteArray &content)
{
    // Static and touching no document state, so callers can compress pages anywhere and hand only
    // the packed bytes to addPage.
    return deflated(content, kContentCompression);
}

void PdfDocument::addPage(const QByteArray &packed)
{
    // The content stream is written before the page object that refers to it. The MediaBox covers
    // the whole paper in whole points, and every page shares the one resources object.
    const int contents = reserveObject();
    beginObject(contents);
    write("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
    const int page = reserveObject();
    const QRect full = m_layout.fullRectPoints();
    beginObject(page);
    write("<< /Type /Page /Parent " + QByteArray::number(m_pageTree) + " 0 R /MediaBox [0 0 " +
          QByteArray::number(full.width()) + ' ' + QByteArray::number(full.height()) + "] /Resources " +
          QByteArray::number(m_resources) + " 0 R /Contents " + QByteArray::number(contents) + " 0 R >>\nendobj\n");
    m_pages.append(page);
}

void PdfDocument::writeFont(Font &font)
{
    QSet<quint32> glyphs;
    QByteArray tag;
    // The subset tag comes from an FNV-1a hash of the used glyph numbers in ascending order, so
    // the same glyph set always gives the same six capital letters. It is written as TAG+Name, the
    // usual form of a subset font's name.
    quint32 hash = 2166136261u;
    for (auto it = font.used.cbegin(); it != font.used.cend(); ++it) {
        glyphs.insert(it.key());
        hash = (hash ^ it.key()) * 16777619u;
    }
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    const QByteArray baseFont = '/' + tag + '+' + font.name;

    // Because of CIDToGIDMap /Identity below, each two-byte code in the page content is taken as a
    // glyph number.
    const QByteArray file = subsetTrueTypeFont([&](const char *table) { return font.tables.value(table); }, glyphs);
    const int fileId = reserveObject();
    writeStream(fileId, file, " /Length1 " + QByteArray::number(file.size()));

    const int descriptor = reserveObject();
    beginObject(descriptor);
    QByteArray bbox;
    for (int value : font.box)
        bbox += ' ' + QByteArray::number(value);
    // Flags 32 marks the font nonsymbolic; CapHeight reuses the ascent and StemV is a fixed value,
    // neither being read from the face.
    write("<< /Type /FontDescriptor /FontName " + baseFont + " /Flags 32 /FontBBox [" + bbox.mid(1) +
          "] /ItalicAngle 0 /Ascent " + QByteArray::number(font.ascent) + " /Descent " +
          QByteArray::number(font.descent) + " /CapHeight " + QByteArray::number(font.ascent) +
          " /StemV 80 /FontFile2 " + QByteArray::number(fileId) + " 0 R >>\nendobj\n");

    QByteArray widths;
    // One W entry per used glyph in glyph order, such as 36 [600.098].
    for (auto it = font.used.cbegin(); it != font.used.cend(); ++it) {
        widths += QByteArray::number(it.key()) + " [";
        appendPdfNumber(widths, font.font.width(it.key()), 3);
        widths += "]\n";
    }
    const int cidFont = reserveObject();
    beginObject(cidFont);
    write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + baseFont +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
          QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [\n" + widths + "] >>\nendobj\n");

    // A ToUnicode CMap mapping each used glyph code to its characters, with a two-byte code space
    // matching Identity-H.
    QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    QList<QByteArray> entries;
    for (auto it = font.used.cbegin(); it != font.used.cend(); ++it) {
        if (it.value().isEmpty())
            continue; // a glyph that stands for no character of its own (a tab)
        QByteArray entry = '<' + hex4(it.key()) + "> <";
        for (QChar c : it.value())
            entry += hex4(c.unicode());
        entries.append(entry + ">\n");
    }
    // A bfchar block holds at most kMapBlock entries, so 250 entries make blocks of 100, 100 and
    // 50.
    for (qsizetype at = 0; at < entries.size(); at += kMapBlock) {
        const qsizetype count = std::min<qsizetype>(kMapBlock, entries.size() - at);
        map += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = at; i < at + count; ++i)
            map += entries[i];
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = reserveObject();
    writeStream(toUnicode, map);

    // Reserved last; finish reads font.object to list the font in the resources.
    font.object = reserveObject();
    beginObject(font.object);
    write("<< /Type /Font /Subtype /Type0 /BaseFont " + baseFont + " /Encoding /Identity-H /DescendantFonts [" +
          QByteArray::number(cidFont) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n");
}

bool PdfDocument::finish()
{
    // Sorted by resource name, itself a hash of the face, so fonts are written in the same order
    // whatever order pages asked for them. After this, ids from font() no longer match positions.
    std::sort(m_fonts.begin(), m_fonts.end(), [](const std::unique_ptr<Font> &a, const std::unique_ptr<Font> &b) {
        return a->font.resource < b->font.resource;
    });
    QByteArray fonts;
    for (const std::unique_ptr<Font> &font : m_fonts) {
        // A face that was looked up but never used gets no objects and no resource entry.
        if (font->used.isEmpty())
            continue;
        writeFont(*font);
        fonts += " /" + font->font.resource + ' ' + QByteArray::number(font->object) + " 0 R";
    }
    // The resources, page tree and catalog now fill the numbers reserved in the constructor.
    beginObject(m_resources);
    write("<< /ProcSet [/PDF /Text] /Font <<" + fonts + " >> >>\nendobj\n");

    QByteArray kids;
    for (int page : m_pages)
        kids += QByteArray::number(page) + " 0 R ";
    // Drops the trailing space; with no pages the list stays empty.
    kids.chop(1);
    beginObject(m_pageTree);
    write("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) + " >>\nendobj\n");
    beginObject(m_catalog);
    write("<< /Type /Catalog /Pages " + QByteArray::number(m_pageTree) + " 0 R >>\nendobj\n");

    const int info = reserveObject();
    beginObject(info);
    // CreationDate is the UTC time of finishing, hence the Z suffix.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    write("<< /Title " + textString(m_title) + " /Creator " + textString(m_creator) + " /Producer " +
          textString(m_creator) + " /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
          "Z) >>\nendobj\n");

    // startxref must give the table's own offset, so it is taken before the table is written.
    const qint64 xref = m_written;
    // Entry 0 is the required free head of the list; every other line is a ten-digit offset with
    // generation 0, in object order.
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets)
        table += QByteArray::number(std::max<qint64>(offset, 0)).rightJustified(10, '0') + " 00000 n \n";
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
          QByteArray::number(m_catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
          QByteArray::number(xref) + "\n%%EOF\n");
    return !m_failed;
}

} // namespace velmora
