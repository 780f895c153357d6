/*
 * Builds a TrueType font holding only some glyphs' outlines while keeping every glyph's number. It
 * reads head, maxp, glyf and loca through the reader and checks loca's offsets with
 * GlyphLocations. A worklist marks glyph 0, the requested glyphs and, through components, every
 * part of a kept composite. It then writes new glyf and loca tables with long offsets and patches
 * head, maxp and hhea. assemble sorts the tables, writes the table directory and fills in head's
 * checksum adjustment last.
 */
#include "papers/render/fontsubset.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace velmora {

namespace {

// Composite glyph flags (the TrueType glyf table).
constexpr quint16 kArgsAreWords = 0x0001;
// These flags decide how many transform bytes follow a component's arguments: 2 for one scale, 4
// for separate X and Y scales, 8 for a two-by-two matrix.
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

// Offsets inside the head and maxp tables.
constexpr int kHeadChecksumAdjustment = 8;
// indexToLocFormat: 0 means short loca entries stored as half the offset, nonzero means 32-bit
// offsets.
constexpr int kHeadIndexToLocFormat = 50;
constexpr int kHeadSize = 54;
constexpr int kMaxpNumGlyphs = 4;
// numberOfHMetrics: how many hmtx entries carry a full advance and side bearing.
constexpr int kHheaMetricCount = 34;
constexpr int kHheaSize = 36;
// The checksum adjustment in head is chosen so that the whole file's checksum comes to this
// constant.
constexpr quint32 kChecksumMagic = 0xB1B0AFBA;

quint16 read16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 read32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray &data, quint16 value)
{
    std::array<char, 2> bytes{};
    qToBigEndian(value, bytes.data());
    data.append(bytes.data(), 2);
}

void put32(QByteArray &data, quint32 value)
{
    std::array<char, 4> bytes{};
    qToBigEndian(value, bytes.data());
    data.append(bytes.data(), 4);
}

// Sums big-endian 32-bit words, wrapping modulo 2^32; a trailing partial word is padded with zero
// bytes, so 5 bytes give two words, the second being the last byte shifted left 24.
quint32 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (qsizetype i = 0; i < 4; ++i)
            word = (word << 8) | (at + i < data.size() ? quint8(data[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

// Where each glyph's outline lies in glyf, read from loca.
class GlyphLocations
{
public:
    // loca needs glyphCount + 1 entries, because entry i + 1 ends glyph i. A short entry of 0x0010
    // means offset 32. Any offset past glyf's end or below the previous one leaves the list empty,
    // so the object reports itself invalid.
    GlyphLocations(const QByteArray &loca, bool longForm, int glyphCount, qsizetype glyfSize)
    {
        const int entrySize = longForm ? 4 : 2;
        if (glyphCount <= 0 || loca.size() < qsizetype(glyphCount + 1) * entrySize)
            return;
        m_offsets.reserve(glyphCount + 1);
        for (int i = 0; i <= glyphCount; ++i) {
            const qsizetype offset = longForm ? qsizetype(read32(loca, qsizetype(i) * 4))
                                              : qsizetype(read16(loca, qsizetype(i) * 2)) * 2;
            if (offset > glyfSize || (i > 0 && offset < m_offsets.last())) {
                m_offsets.clear();
                return;
            }
            m_offsets.append(offset);
        }
    }

    bool isValid() const { return !m_offsets.isEmpty(); }
    int glyphCount() const { return int(m_offsets.size()) - 1; }
    qsizetype start(quint32 glyph) const { return m_offsets[qsizetype(glyph)]; }
    qsizetype length(quint32 glyph) const { return m_offsets[qsizetype(glyph) + 1] - m_offsets[qsizetype(glyph)]; }

private:
    QList<qsizetype> m_offsets;
};

// The glyphs a composite glyph is made of; none for a simple glyph or a
// damaged record.
QList<quint32> components(const QByteArray &glyf, qsizetype start, qsizetype length)
{
    QList<quint32> parts;
    const qsizetype end = start + length;
    // A negative contour count marks a composite. Its component records start after the 10-byte
    // header of contour count and bounding box.
    if (length < 10 || qint16(read16(glyf, start)) >= 0)
        return parts;
    qsizetype at = start + 10;
    // Each record has 4 bytes of flags and glyph index, then 2 or 4 bytes of arguments, then an
    // optional transform. The loop stops before a record whose fixed part would run past the
    // outline. Indexes out of range are dropped by the caller.
    while (at + 4 <= end) {
        const quint16 flags = read16(glyf, at);
        parts.append(read16(glyf, at + 2));
        at += 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
        if ((flags & kHaveScale) != 0)
            at += 2;
        else if ((flags & kHaveXYScale) != 0)
            at += 4;
        else if ((flags & kHaveTwoByTwo) != 0)
            at += 8;
        if ((flags & kMoreComponents) == 0)
            break;
    }
    return parts;
}

struct Table
{
    std::array<char, 4> tag;
    QByteArray data;
};

QByteArray assemble(QList<Table> tables)
{
    // The table directory must be sorted by tag.
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    const auto count = quint16(tables.size());
    quint16 entrySelector = 0;
    // entrySelector becomes floor(log2(count)). With 7 tables it reaches 2, so searchRange is 64
    // and rangeShift is 7*16 - 64 = 48.
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const auto searchRange = quint16((1u << entrySelector) * 16);

    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, searchRange);
    put16(font, entrySelector);
    put16(font, quint16(count * 16 - searchRange));
    // Table data starts after the 12-byte header and a 16-byte entry per table. Each table is
    // padded to a multiple of 4 bytes, and the offsets advance by the padded length.
    quint32 offset = 12 + 16 * quint32(count);
    for (const Table &table : tables) {
        font.append(table.tag.data(), 4);
        put32(font, checksum(table.data));
        put32(font, offset);
        put32(font, quint32(table.data.size()));
        offset += (quint32(table.data.size()) + 3) & ~3u;
    }
    qsizetype headAt = -1;
    for (const Table &table : tables) {
        if (table.tag == std::array<char, 4>{'h', 'e', 'a', 'd'})
            headAt = font.size();
        font.append(table.data);
        font.append(QByteArray((4 - table.data.size() % 4) % 4, '\0'));
    }
    if (headAt >= 0)
        qToBigEndian(quint32(kChecksumMagic - checksum(font)), font.data() + headAt + kHeadChecksumAdjustment);
    return font;
}

} // namespace

QByteArray subsetTrueTypeFont(const FontTableReader &table, const QSet<quint32> &glyphs)
{
    QByteArray head = table("head");
    const QByteArray maxp = table("maxp");
    const QByteArray glyf = table("glyf");
    const QByteArray loca = table("loca");
    // These are the smallest sizes from which the head and maxp fields used below can be read.
    if (head.size() < kHeadSize || maxp.size() < kMaxpNumGlyphs + 2 || glyf.isEmpty() || loca.isEmpty())
        return {};
    const GlyphLocations locations(loca, read16(head, kHeadIndexToLocFormat) != 0, read16(maxp, kMaxpNumGlyphs),
                                   glyf.size());
    if (!locations.isValid())
        return {};

    // Glyph 0, the glyphs asked for and, through composites, their parts.
    QList<bool> kept(locations.glyphCount(), false);
    // Glyphs out of range are skipped. An already-kept glyph is not expanded again, so composites
    // that refer to each other still end the loop.
    QList<quint32> pending{0};
    for (quint32 glyph : glyphs)
        pending.append(glyph);
    while (!pending.isEmpty()) {
        const quint32 glyph = pending.takeLast();
        if (glyph >= quint32(locations.glyphCount()) || kept[qsizetype(glyph)])
            continue;
        kept[qsizetype(glyph)] = true;
        pending.append(components(glyf, locations.start(glyph), locations.length(glyph)));
    }

    // Glyphs past the last one kept are left out altogether.
    int glyphCount = locations.glyphCount();
    // Glyph 0 is always kept. With 10 glyphs of which 0 and 3 are kept, glyphCount becomes 4.
    while (glyphCount > 1 && !kept[glyphCount - 1])
        --glyphCount;

    QByteArray newGlyf;
    QByteArray newLoca;
    // Each glyph that is not kept gets a zero-length entry, its offset equal to the next one. Each
    // kept outline is padded so the next offset stays a multiple of 4.
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        put32(newLoca, quint32(newGlyf.size()));
        if (kept[glyph]) {
            newGlyf.append(glyf.constData() + locations.start(quint32(glyph)), locations.length(quint32(glyph)));
            newGlyf.append(QByteArray((4 - newGlyf.size() % 4) % 4, '\0'));
        }
    }
    put32(newLoca, quint32(newGlyf.size()));

    // The adjustment field is zeroed for assemble's checksum. Format 1 matches the long loca
    // written above.
    qToBigEndian(quint32(0), head.data() + kHeadChecksumAdjustment);
    qToBigEndian(quint16(1), head.data() + kHeadIndexToLocFormat);
    QByteArray newMaxp = maxp;
    qToBigEndian(quint16(glyphCount), newMaxp.data() + kMaxpNumGlyphs);
    QList<Table> tables{{{'h', 'e', 'a', 'd'}, head},
                        {{'m', 'a', 'x', 'p'}, newMaxp},
                        {{'g', 'l', 'y', 'f'}, newGlyf},
                        {{'l', 'o', 'c', 'a'}, newLoca}};

    // The horizontal metrics of the glyphs kept: full metrics up to the
    // last one, then the side bearings of the glyphs that share its advance.
    QByteArray hhea = table("hhea");
    const QByteArray hmtx = table("hmtx");
    if (hhea.size() >= kHheaSize) {
        // If hhea gives 5 full metrics and 8 glyphs remain, hmtx keeps 5*4 + 3*2 = 26 bytes. When
        // hhea is missing or too short, both hhea and hmtx are left out.
        const int fullMetrics = std::min<int>(read16(hhea, kHheaMetricCount), glyphCount);
        const qsizetype length = qsizetype(fullMetrics) * 4 + qsizetype(glyphCount - fullMetrics) * 2;
        if (fullMetrics < 1 || hmtx.size() < length)
            return {};
        qToBigEndian(quint16(fullMetrics), hhea.data() + kHheaMetricCount);
        tables.append({{'h', 'h', 'e', 'a'}, hhea});
        tables.append({{'h', 'm', 't', 'x'}, hmtx.left(length)});
    }
    // The hinting tables are copied unchanged when the font has them.
    for (const char *tag : {"cvt ", "fpgm", "prep"}) {
        QByteArray data = table(tag);
        if (!data.isEmpty())
            tables.append({{tag[0], tag[1], tag[2], tag[3]}, std::move(data)});
    }
    return assemble(std::move(tables));
}

} // namespace velmora
