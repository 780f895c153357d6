#pragma once

#include <QByteArray>
#include <QSet>
#include <functional>

namespace velmora {

// Reads one table of a TrueType font by its four-letter tag ("glyf", "cvt "):
// empty when the font has no such table.
using FontTableReader = std::function<QByteArray(const char *tag)>;

// A TrueType font file holding only the outlines of the glyphs a document
// uses, for embedding in a PDF. Glyph numbers are kept: every other glyph up
// to the last one kept is left in place without an outline, so text written
// with the original glyph numbers shows the same. Glyph 0 and the parts of every composite glyph used
// are kept too. The file has the tables a PDF viewer draws with (head, hhea,
// maxp, hmtx, loca, glyf and the hinting tables cvt, fpgm and prep when the
// font has them); loca is always written in its long form.
// Empty when the font has no TrueType outlines (no glyf or loca table) or a
// table it needs is damaged.
QByteArray subsetTrueTypeFont(const FontTableReader &table, const QSet<quint32> &glyphs);

} // namespace velmora
