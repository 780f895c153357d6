#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QIODevice>
#include <array>

namespace velmora::qdb {

// Byte layout of a test file. Positions are 1-based as in the file's
// documentation; every field is little-endian.
inline constexpr qint64 kMagicPos = 1;
inline constexpr qint64 kHeaderPos = 5;
inline constexpr qint64 kHeaderSize = 394;
inline constexpr qint64 kIndexPos = 885;
inline constexpr qint64 kIndexSize = 4000;
inline constexpr qint32 kFirstRecordPos = 4885;
inline constexpr qint64 kNewFileSize = 4884;
inline constexpr qint64 kInfoSize = 18;
inline constexpr qint32 kAppendGap = 101;
inline constexpr char kMagic[4] = {'X', 'Y', 'Z', 0x1A};

// A record holds six texts: answer, distractors 1 to 3, reference and
// question text, in this order. Their ends in the info block count from 19,
// the first byte after the info block.
inline constexpr int kTextCount = 6;
inline constexpr int kInfoLenBase = 19;

// The text lengths that an info block gives, in record order; a damaged block
// can give negative ones.
std::array<int, kTextCount> textLengths(const QuestionInfo &info);

// Which texts a record with these flags carries (write-in tested first, then
// True/False, otherwise all six).
enum class CarriedTexts { WriteIn, TrueFalse, All };
CarriedTexts carriedTexts(qint32 flags);

// Bytes that the texts a record with these flags carries take in the file,
// from their lengths.
qint64 carriedLength(qint32 flags, const std::array<int, kTextCount> &lengths);

// Serialisation of the fixed parts. Each works at the device's current
// position or at an explicit 1-based position.
QByteArray encodeHeader(const TestHeader &header, Status *status = nullptr);
TestHeader decodeHeader(const QByteArray &bytes); // bytes.size() == kHeaderSize
QByteArray encodeIndex(const PositionTable &index);
PositionTable decodeIndex(const QByteArray &bytes); // bytes.size() == kIndexSize
QByteArray encodeInfo(const QuestionInfo &info);
QuestionInfo decodeInfo(const QByteArray &bytes); // bytes.size() == kInfoSize

// Reading and writing at 1-based positions of an open device. Errors name
// path in their message.
Status readAt(QIODevice &dev, qint64 pos, qint64 size, QByteArray &out, const QString &path);
Status writeAt(QIODevice &dev, qint64 pos, const QByteArray &bytes, const QString &path);

} // namespace velmora::qdb
