#include "database/cp1252.h"

#include <array>

namespace velmora::cp1252 {

namespace {

// Characters of the bytes 0x80..0x9F. The five bytes Windows-1252 leaves
// unassigned map to the C1 control character of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::optional<char> toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

std::optional<QChar> encode(QStringView text, QByteArray &out)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto byte = toByte(c.unicode());
        if (!byte)
            return c;
        bytes.append(*byte);
    }
    out = std::move(bytes);
    return std::nullopt;
}

std::optional<QChar> firstUnencodable(QStringView text)
{
    for (const QChar c : text) {
        if (!toByte(c.unicode()))
            return c;
    }
    return std::nullopt;
}

QString describe(QChar c)
{
    QString code = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    if (c.isSurrogate() || !c.isPrint())
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(c, code);
}

} // namespace velmora::cp1252
