#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora::cp1252 {

// Texts are stored one byte per character in Windows-1252 on every platform.
// The five bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control characters of the same value, so any byte
// sequence survives a decode/encode round trip unchanged.

QString decode(QByteArrayView bytes);

// Encodes text. Returns the first character that Windows-1252 cannot hold, or
// nothing when the whole text was encoded into out.
std::optional<QChar> encode(QStringView text, QByteArray &out);

// First character of text that cannot be stored, if any.
std::optional<QChar> firstUnencodable(QStringView text);

// Describes a character for a message: the character and its code, e.g. "€" (U+20AC).
QString describe(QChar c);

} // namespace velmora::cp1252
