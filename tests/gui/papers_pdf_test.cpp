// The PDF writer of papers, answer sheets and reports: pages show what the
// painter's PDF engine shows, words in the same places, with searchable
// embedded font subsets; and the font subsetting and number writing under it.

#include "papers/render/fontsubset.h"
#include "papers/render/paintersurface.h"
#include "papers/render/pdfdocument.h"
#include "papers/render/pdfpaper.h"
#include "papers/render/pdfsurface.h"
#include "tests/gui/papers_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

namespace velmora::test {

namespace {

// Text the painter's engine and the writer must agree on: the letters of
// Windows-1252 beyond ASCII, three sizes, bold, a text of two lines, and a
// line the text engine lays out.
void drawSampleText(Surface &surface)
{
    // The same scale on both surfaces lets the x positions below (200, 50, 300) stand for the same
    // place in the painter's output and the writer's output.
    surface.setScale(750, 1000);
    surface.setFontSize(14);
    surface.setBold(true);
    surface.setCurrentX(200);
    // Bold at 14 points, so the writer must embed a second, bold font;
    // FontsAreEmbeddedSearchableSubsets expects exactly two fonts.
    surface.print(QStringLiteral("Ärger über Œuvres"));
    surface.setBold(false);
    surface.setFontSize(10);
    surface.setCurrentX(50);
    // FontsAreEmbeddedSearchableSubsets searches the extracted text for this exact line, so every
    // character here, including the parentheses and backslash, must come back unchanged through
    // the writer's text encoding.
    surface.print(QStringLiteral("Zoë paid €12 — “quoted” ‘text’ ½ ¿Qué? naïve façade (x) \\ ‰ ™ • … Šárka"));
    // Both surfaces must break this text at the CR LF in the same way, or the word counts and
    // boxes compared in WordsLandWhereThePainterPutsThem stop matching.
    surface.print(QStringLiteral("first line\r\nsecond line"));
    surface.setFontSize(12);
    surface.setCurrentX(300);
    // On a 750-unit-wide scale, an x of 300 starts the line just left of the middle, and its text
    // runs across it.
    surface.print(QStringLiteral("Twelve points, right of the middle"));
    surface.setFontSize(10);
    surface.print(QStringLiteral("combining e\u0301 and a\ttab"));
}

// Shapes as the answer sheets draw them, and text the font cannot show glyph
// by glyph alone (a combining accent, a tab), which the text engine lays out.
void drawSampleShapes(Surface &surface)
{
    // The text is placed by y alone, and drawSampleText is drawn before this on the first page, so
    // these shapes check placement after a page break as well.
    surface.setScale(750, 1000);
    surface.setCurrentY(100);
    surface.print(QStringLiteral("combining e\u0301 and a\ttab"));
    surface.setLineWidth(3);
    surface.setCurrentX(50);
    surface.setCurrentY(200);
    // From (50, 200), these two calls draw two 3-unit strokes that meet at the corner (700, 200).
    surface.lineTo(700, 200);
    surface.lineTo(700, 400);
    surface.fillRect(60, 300, 40, 25);
    surface.setLineWidth(1);
    // The circles are centred at x = 150, 190, 230, 270 and 310 on y = 500 with radius 12, drawn
    // at line width 1 to check thin strokes.
    for (int i = 0; i < 5; ++i)
        surface.drawCircle(150 + 40 * i, 500, 12);
    // The second page makes this drawing two pages long, so with drawSampleText before it
    // PagesLookAsThePainterDrawsThem expects three pages.
    surface.newPage();
    surface.setCurrentX(50);
    surface.print(QStringLiteral("Second page"));
    // A full-width strip along the top edge checks that fills reach the page border in the same
    // place on both surfaces.
    surface.fillRect(0, 0, 750, 5);
}

// The same drawing through the painter's PDF engine, as papers were written before.
QByteArray painterPdf(const std::function<void(Surface &)> &draw)
{
    // The writer and surface live in the inner block, so they are destroyed, and anything they
    // write on destruction is flushed, before buffer.data() is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(defaultPaperPageLayout());
        // The writer uses the same resolution constant as the PDF writer's side, so surface units
        // map to the same points on both.
        writer.setResolution(kPdfResolution);
        PainterSurface surface(&writer);
        draw(surface);
        EXPECT_TRUE(surface.endDoc());
    }
    return buffer.data();
}

// Unlike painterPdf, the buffer is read while the surface still exists, so endDoc alone must leave
// the complete PDF in the buffer.
QByteArray writerPdf(const std::function<void(Surface &)> &draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfSurface surface(buffer, defaultPaperPageLayout(), QStringLiteral("Sample"), kPaperCreator);
    draw(surface);
    EXPECT_TRUE(surface.endDoc());
    return buffer.data();
}

// page is 1 for the first page, because wordsOf counts each page tag before the words that follow
// it; the box is as pdftotext reports it.
struct Word
{
    int page = 0;
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The largest difference between two pages in the mean grey of a square of
// 8 x 8 pixels (a letter at 10 points is about that size at 100 dpi): words
// in other places, a missing letter or shape shows; the edge pixels of a
// letter drawn as outlines rather than as text, or a hairline a shade
// lighter, do not.
int largestDifference(const QImage &a, const QImage &b)
{
    // 255 is the largest grey difference possible, so pages of different sizes fail every
    // threshold the tests use.
    if (a.size() != b.size())
        return 255;
    constexpr int cell = 8;
    int largest = 0;
    // Edge cells narrower than 8 pixels are averaged over the pixels they actually have, because
    // pixels counts only the pixels visited.
    for (int top = 0; top < a.height(); top += cell) {
        for (int left = 0; left < a.width(); left += cell) {
            int sum = 0;
            int pixels = 0;
            for (int y = top; y < std::min(top + cell, a.height()); ++y) {
                for (int x = left; x < std::min(left + cell, a.width()); ++x) {
                    // The differences are signed and summed, so a letter shifted within one cell
                    // mostly cancels out, while ink present on one page only does not; a black
                    // cell against a white one gives 64 × −255, then 255 after abs / 64.
                    sum += int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]);
                    ++pixels;
                }
            }
            // Integer division rounds the mean down, so thresholds such as < 24 compare against
            // whole grey levels.
            largest = std::max(largest, std::abs(sum) / pixels);
        }
    }
    return largest;
}

class PdfWriterTest : public PapersTest
{
protected:
// The words of a PDF with their pages and boxes, as pdftotext reads them.
QList<Word> wordsOf(const QByteArray &pdf, const QString &name)
{
    // pdftotext reads a file, so the bytes are written to a temporary path first; a short write
    // fails the expectation.
    const QString path = tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The alternation matches either the start of a page or a word with its four coordinates;
    // captured(5) is the word text as it stands between the tags.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only the page tag has no captures, so its full match is used to tell the two
        // alternatives apart.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    // In reading order by place: how pdftotext strings words together
    // depends on how the text was written, not where it lands.
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        // Words at exactly the same top on a page are ordered by their left edge; a difference in
        // top of even a hundredth changes the order.
        return std::tie(a.page, a.top, a.left) < std::tie(b.page, b.top, b.left);
    });
    return words;
}

// Pages of a PDF as pdftoppm draws them, in grey at 100 dpi.
QList<QImage> pagesOf(const QByteArray &pdf, const QString &name)
{
    // The PDF gets the .pdf extension, while base, without an extension, is the prefix pdftoppm
    // numbers its page images from.
    const QString path = tempPath(name + QStringLiteral(".pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    const QString base = tempPath(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"), path, base}),
              0)
        << "pdftoppm (poppler-utils) is needed";
    QList<QImage> pages;
    // The loop reads base-1.pgm, base-2.pgm and so on until one fails to load, so the number of
    // pages is the run of files found in that numbering.
    for (int page = 1;; ++page) {
        QImage image(QStringLiteral("%1-%2.pgm").arg(base).arg(page));
        if (image.isNull())
            break;
        // largestDifference reads one byte per pixel, which needs this format.
        pages.append(image.convertToFormat(QImage::Format_Grayscale8));
    }
    return pages;
}
};

TEST_F(PdfWriterTest, WordsLandWhereThePainterPutsThem)
{
    const QList<Word> painted = wordsOf(painterPdf(drawSampleText), QStringLiteral("painter.pdf"));
    const QList<Word> written = wordsOf(writerPdf(drawSampleText), QStringLiteral("writer.pdf"));
    // More than 20 words shows the sample really produced text before the lists are compared.
    ASSERT_GT(painted.size(), 20);
    // The word counts must be equal before pairing the words by index, or the loop below would
    // read past the end of written.
    ASSERT_EQ(written.size(), painted.size());
    for (qsizetype i = 0; i < painted.size(); ++i) {
        SCOPED_TRACE(painted[i].text.toStdString());
        EXPECT_EQ(written[i].text, painted[i].text);
        EXPECT_EQ(written[i].page, painted[i].page);
        // A hundredth of a point: the writer places glyphs by the same advances.
        EXPECT_NEAR(written[i].left, painted[i].left, 0.01);
        EXPECT_NEAR(written[i].right, painted[i].right, 0.01);
        EXPECT_NEAR(written[i].top, painted[i].top, 0.01);
        EXPECT_NEAR(written[i].bottom, painted[i].bottom, 0.01);
    }
}

TEST_F(PdfWriterTest, PagesLookAsThePainterDrawsThem)
{
    // One page of text, then the two pages of shapes, gives the three pages asserted below.
    const auto both = [](Surface &surface) {
        drawSampleText(surface);
        surface.newPage();
        drawSampleShapes(surface);
    };
    const QList<QImage> painted = pagesOf(painterPdf(both), QStringLiteral("painter"));
    const QList<QImage> written = pagesOf(writerPdf(both), QStringLiteral("writer"));
    ASSERT_EQ(painted.size(), 3);
    ASSERT_EQ(written.size(), painted.size());
    for (qsizetype page = 0; page < painted.size(); ++page) {
        SCOPED_TRACE(page + 1);
        // Blank pages would agree too: the page must carry ink.
        QImage white(painted[page].size(), QImage::Format_Grayscale8);
        white.fill(255);
        // Some 8 × 8 cell must average more than 100 grey levels darker than white, so empty pages
        // cannot pass.
        EXPECT_GT(largestDifference(painted[page], white), 100);
        // Below 24 of 255 per cell allows outline edges and light hairlines while catching moved
        // or missing marks.
        EXPECT_LT(largestDifference(written[page], painted[page]), 24);
    }
}

TEST_F(PdfWriterTest, FontsAreEmbeddedSearchableSubsets)
{
    const QString path = tempPath(QStringLiteral("fonts.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writerPdf(drawSampleText));
    file.close();

    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    ASSERT_TRUE(pdffonts.waitForFinished(60000)) << "pdffonts (poppler-utils) is needed";
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two heading lines before one line per font; lines.mid(2) below skips those
    // headings.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString(); // regular and bold
    for (const QString &line : lines.mid(2)) {
        // Each font line must be a subset (six capitals and a plus before the name), a CID
        // TrueType font with Identity-H encoding, and marked embedded, subset and with a Unicode
        // map.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes "))))
            << line.toStdString();
    }

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Zoë paid €12 — “quoted” ‘text’ ½ ¿Qué? naïve façade (x) \\ ‰ ™ • … Šárka")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ärger über Œuvres")));
}

TEST_F(PdfWriterTest, ARealPaperMatchesThePaintersWordForWord)
{
    // Forty questions are enough for the papers to run over several pages; STAT_ADMIN is added to
    // the loaded test's status.
    load(createTest(testutil::MixedQuestions(40)), STAT_ADMIN);
    QList<Paper> papers;
    // Two serials make two papers, so the comparison also crosses the page break that the lambda
    // below inserts between papers.
    ASSERT_TRUE(makePapers(appState(), {Serial{238, 40}, Serial{239, 12}}, papers));
    // The papers as printPapers draws them, the document left for painterPdf to end.
    const auto print = [&](Surface &surface) {
        for (qsizetype i = 0; i < papers.size(); ++i) {
            if (i > 0)
                surface.newPage();
            drawPaper(surface, papers[i]);
        }
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The written side goes through drawPdf and printPapers, the real path, while the painter side
    // replays the papers by hand.
    ASSERT_TRUE(drawPdf(appState(), buffer, defaultPaperPageLayout(),
                        [&](PdfSurface &surface) { return printPapers(surface, papers); }));

    const QList<Word> painted = wordsOf(painterPdf(print), QStringLiteral("painter.pdf"));
    const QList<Word> written = wordsOf(buffer.data(), QStringLiteral("writer.pdf"));
    ASSERT_GT(painted.size(), 500);
    ASSERT_EQ(written.size(), painted.size());
    int pages = 0;
    // ASSERT stops at the first mismatch, because every later index would be off too; only left
    // and top are compared here.
    for (qsizetype i = 0; i < painted.size(); ++i) {
        ASSERT_EQ(written[i].text, painted[i].text) << i;
        ASSERT_EQ(written[i].page, painted[i].page) << painted[i].text.toStdString();
        ASSERT_NEAR(written[i].left, painted[i].left, 0.01) << painted[i].text.toStdString();
        ASSERT_NEAR(written[i].top, painted[i].top, 0.01) << painted[i].text.toStdString();
        // The words are sorted by page, so this ends as the page of the last word, which must be
        // past page 4.
        pages = written[i].page;
    }
    EXPECT_GT(pages, 4);
}

// The paper font with its licence set to "restricted: no embedding" and its
// family renamed "Restricted Serif" (same length, so every table stays where it is).
QString registerRestrictedFont()
{
    // The static initialiser runs once, so the font data is registered only once, however often
    // the tests call this.
    static const QString family = [] {
        QProcess match;
        // fc-match prints the path of its best match; if that is not a Liberation Serif file, the
        // renamed family differs and the test's assertion fails.
        match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"),
                                                 QStringLiteral("Liberation Serif")});
        match.waitForFinished(30000);
        QFile ttf(QString::fromLocal8Bit(match.readAllStandardOutput()));
        // An empty family makes the caller's ASSERT_EQ fail instead of drawing with some other
        // font.
        if (!ttf.open(QIODevice::ReadOnly))
            return QString();
        QByteArray data = ttf.readAll();
        // In the sfnt header, the table count is the big-endian 16-bit value at offset 4; the
        // table directory starts at 12 with 16-byte entries, whose offset field is at +8.
        const quint16 tables = qFromBigEndian<quint16>(data.constData() + 4);
        for (int i = 0; i < tables; ++i) {
            const char *entry = data.constData() + 12 + 16 * i;
            if (QByteArray(entry, 4) == "OS/2")
                qToBigEndian(quint16(0x0002), data.data() + qFromBigEndian<quint32>(entry + 8) + 8);
        }
        const auto utf16 = [](const QString &text) {
            // Each UTF-16 unit is written as two big-endian bytes, as the name table stores it.
            QByteArray bytes(text.size() * 2, '\0');
            for (qsizetype i = 0; i < text.size(); ++i)
                qToBigEndian(text[i].unicode(), bytes.data() + 2 * i);
            return bytes;
        };
        // The name table holds the family in Mac Roman and in UTF-16.
        data.replace(QByteArray("Liberation"), QByteArray("Restricted"));
        data.replace(utf16(QStringLiteral("Liberation")), utf16(QStringLiteral("Restricted")));
        // A negative id means Qt rejected the data, which also yields an empty family.
        const int id = QFontDatabase::addApplicationFontFromData(data);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

TEST_F(PdfWriterTest, AFontThatMayNotBeEmbeddedIsDrawnAsOutlines)
{
    const QString family = registerRestrictedFont();
    ASSERT_EQ(family, QStringLiteral("Restricted Serif"));
    QFont font(family);
    font.setPointSizeF(10);
    const auto draw = [](Surface &surface) {
        surface.setScale(750, 1000);
        surface.setCurrentX(50);
        surface.print(QStringLiteral("Drawn as outlines: Zoë paid €12"));
        surface.print(QStringLiteral("with a\ttab"));
    };
    QBuffer painted;
    painted.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&painted);
        writer.setPageLayout(defaultPaperPageLayout());
        writer.setResolution(kPdfResolution);
        PainterSurface surface(&writer, font);
        draw(surface);
        ASSERT_TRUE(surface.endDoc());
    }
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    {
        PdfSurface surface(written, defaultPaperPageLayout(), QStringLiteral("Outlines"), kPaperCreator, font);
        draw(surface);
        ASSERT_TRUE(surface.endDoc());
    }
    // No words means pdftotext found no text at all: the glyphs were drawn only as paths.
    EXPECT_TRUE(wordsOf(written.data(), QStringLiteral("outlines.pdf")).isEmpty()); // no text, no font
    // /FontFile2 is the PDF key for an embedded TrueType font program, so the restricted font is
    // not embedded in any form.
    EXPECT_FALSE(written.data().contains("/FontFile2"));
    const QList<QImage> painter = pagesOf(painted.data(), QStringLiteral("painter"));
    const QList<QImage> writer = pagesOf(written.data(), QStringLiteral("writer"));
    ASSERT_EQ(painter.size(), 1);
    ASSERT_EQ(writer.size(), 1);
    EXPECT_LT(largestDifference(writer[0], painter[0]), 24);
}

// A TrueType font's tables read from a face.
FontTableReader tablesOf(const QRawFont &raw)
{
    // The lambda holds its own copy of raw, so the reader stays usable after tablesOf returns.
    return [raw](const char *tag) { return raw.fontTable(tag); };
}

QList<quint32> glyphsOf(const QRawFont &raw, const QString &text)
{
    // "Aé" gives two glyphs, so used[1] is the glyph for é.
    return raw.glyphIndexesForString(text);
}

bool isComposite(const QRawFont &raw, quint32 glyph)
{
    const QByteArray head = raw.fontTable("head");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    // indexToLocFormat sits at offset 50 of head; 0 means loca holds 16-bit offsets stored halved,
    // so a short entry of 0x40 points to byte 128 of glyf.
    const bool longForm = qFromBigEndian<qint16>(head.constData() + 50) != 0;
    const qsizetype at = longForm ? qsizetype(qFromBigEndian<quint32>(loca.constData() + glyph * 4))
                                  : qsizetype(qFromBigEndian<quint16>(loca.constData() + glyph * 2)) * 2;
    // A glyph whose numberOfContours is negative is made of other glyphs.
    return qFromBigEndian<qint16>(glyf.constData() + at) < 0;
}

TEST(FontSubset, KeepsTheOutlinesOfTheGlyphsUsedAndTheirParts)
{
    QFont font = paperFont();
    font.setPixelSize(200);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const QList<quint32> used = glyphsOf(raw, QStringLiteral("Aé"));
    const QList<quint32> unused = glyphsOf(raw, QStringLiteral("Zx"));
    ASSERT_TRUE(isComposite(raw, used[1])) << "é is expected to be built of e and an accent";

    // The é glyph is composite, so its parts must come along even though only two glyph numbers
    // are asked for.
    const QByteArray subset = subsetTrueTypeFont(tablesOf(raw), {used[0], used[1]});
    ASSERT_FALSE(subset.isEmpty());
    // Keeping two glyphs and their parts must leave under a quarter of the whole glyf table.
    EXPECT_LT(subset.size(), raw.fontTable("glyf").size() / 4);
    const QRawFont loaded(subset, 200);
    ASSERT_TRUE(loaded.isValid());
    // Each glyph is looked up by its original number in the subset, so the subset must keep the
    // glyph numbering as well as the outlines.
    for (quint32 glyph : used) {
        const QPainterPath original = raw.pathForGlyph(glyph);
        const QPainterPath kept = loaded.pathForGlyph(glyph);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(kept.elementCount(), original.elementCount()) << glyph;
        EXPECT_EQ(kept.boundingRect(), original.boundingRect()) << glyph;
    }
    for (quint32 glyph : unused) {
        EXPECT_FALSE(raw.pathForGlyph(glyph).isEmpty());
        // Glyphs that exist in the full font must be empty in the subset, which shows outlines
        // were dropped rather than copied.
        EXPECT_TRUE(loaded.pathForGlyph(glyph).isEmpty()) << glyph;
    }
}

TEST(FontSubset, RefusesDamagedTables)
{
    QFont font = paperFont();
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const QSet<quint32> glyphs{3, 4};
    // The undamaged tables must subset, so that each empty result below comes from its damage
    // alone.
    ASSERT_FALSE(subsetTrueTypeFont(tablesOf(raw), glyphs).isEmpty());

    struct Case
    {
        const char *name;
        const char *tag;
        std::function<QByteArray(QByteArray)> damage;
    };
    const QList<Case> cases{
        {"no outlines (a CFF font)", "glyf", [](QByteArray) { return QByteArray(); }},
        {"loca shorter than the glyphs", "loca", [](QByteArray loca) { return loca.left(loca.size() / 2); }},
        {"loca going back", "loca",
         [](QByteArray loca) {
             // Setting these bytes to 0xFF makes an early loca offset larger than the one after
             // it.
             loca[2] = char(0xFF);
             loca[3] = char(0xFF);
             return loca;
         }},
        {"loca past the end of glyf", "loca",
         [](QByteArray loca) {
             // The last offset becomes as large as its entry size allows, past the end of glyf.
             loca[loca.size() - 1] = char(0xFF);
             loca[loca.size() - 2] = char(0xFF);
             return loca;
         }},
        {"head cut short", "head", [](QByteArray head) { return head.left(20); }},
        {"hmtx shorter than its metrics", "hmtx", [](QByteArray hmtx) { return hmtx.left(8); }},
    };
    for (const Case &c : cases) {
        // Only the table named by the case is damaged; every other table is passed through
        // unchanged.
        const FontTableReader damaged = [&](const char *tag) {
            const QByteArray table = raw.fontTable(tag);
            return qstrcmp(tag, c.tag) == 0 ? c.damage(table) : table;
        };
        EXPECT_TRUE(subsetTrueTypeFont(damaged, glyphs).isEmpty()) << c.name;
    }
}

TEST(PdfNumbers, AreShortAndRounded)
{
    const struct
    {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {12.5, 2, "12.5"},   {7, 2, "7"},        {-0.034, 2, "-0.03"}, {-0.004, 2, "0"},
        {0.006, 2, "0.01"},  {1234.5678, 3, "1234.568"}, {0.1, 1, "0.1"}, {-841.89, 2, "-841.89"},
        {0.0001, 4, "0.0001"}, {99.996, 2, "100"},
    };
    for (const auto &c : cases) {
        // The leading "x" checks that the number is appended after existing bytes rather than
        // replacing them.
        QByteArray out("x");
        appendPdfNumber(out, c.value, c.decimals);
        // The cases drop trailing zeros (7 gives "7"), lose the sign when rounding reaches zero
        // (−0.004 gives "0"), and carry when rounding up (99.996 gives "100").
        EXPECT_EQ(out, QByteArray("x") + c.text) << c.value;
    }
}

} // namespace

} // namespace velmora::test
