#include "sheets/sheetpayload.h"

#include "database/cp1252.h"
#include "papers/classlist.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

static_assert(kMaxStudentDigits == kMaxClassNumberDigits, "a class list's numbers fit the sheet's code");

// The name as the sheet prints it: without the blanks and NULs that pad the
// fixed-width field.
QString trimmedName(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == QLatin1Char(' ') || name.at(end - 1) == QChar(0)))
        --end;
    return name.left(end);
}

// A decimal number without sign or leading zeros, 1..max.
std::optional<int> positiveNumber(const QString &text, int max)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,5}")));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

int sheetPageCount(int positions)
{
    return (positions + kPositionsPerSheetPage - 1) / kPositionsPerSheetPage;
}

QString testIdentity(const TestHeader &header)
{
    QByteArray bytes;
    // A name the file could not hold is not in a loaded test; whatever
    // was encoded before such a character still tells tests apart.
    (void)cp1252::encode(trimmedName(header.strTestName), bytes);
    // The date's exact value, as its IEEE 754 bits in little-endian order.
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof header.dtCreated);
    std::memcpy(&bits, &header.dtCreated, sizeof bits);
    char date[sizeof bits];
    qToLittleEndian(bits, date);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(bytes);
    hash.addData(QByteArrayView(date, sizeof date));
    return QString::fromLatin1(hash.result().left(4).toHex().toUpper());
}

QString encodePayload(const SheetPayload &payload)
{
    const int version = payload.student.isEmpty() ? kPayloadVersion : kStudentPayloadVersion;
    QString text = QStringLiteral("VLM%1 %2 %3-%4 %5/%6 %7")
        .arg(version)
        .arg(payload.test)
        .arg(payload.seed)
        .arg(payload.count)
        .arg(payload.page)
        .arg(payload.pages)
        .arg(payload.studentDigits);
    if (!payload.student.isEmpty())
        text += QLatin1Char(' ') + payload.student;
    return text;
}

std::optional<SheetPayload> decodePayload(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("VLM([0-9]+) ([0-9A-F]{8}) ([0-9]+)-([0-9]+) ([0-9]+)/([0-9]+) ([0-9]+)( [0-9]{1,10})?")));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Version 1 has no student, version 2 has one.
    const bool withStudent = m.hasCaptured(8);
    if (m.captured(1) != QString::number(withStudent ? kStudentPayloadVersion : kPayloadVersion))
        return std::nullopt;
    const auto seed = positiveNumber(m.captured(3), std::numeric_limits<qint16>::max());
    const auto count = positiveNumber(m.captured(4), kMaxSheetPositions);
    const auto page = positiveNumber(m.captured(5), kMaxSheetPositions);
    const auto pages = positiveNumber(m.captured(6), kMaxSheetPositions);
    const QString digitsText = m.captured(7);
    const auto digits =
        digitsText == QLatin1String("0") ? std::optional<int>(0) : positiveNumber(digitsText, kMaxStudentDigits);
    if (!seed || !count || !page || !pages || !digits)
        return std::nullopt;
    if (*pages != sheetPageCount(*count) || *page > *pages)
        return std::nullopt;
    SheetPayload payload;
    payload.test = m.captured(2);
    payload.seed = qint16(*seed);
    payload.count = qint16(*count);
    payload.page = *page;
    payload.pages = *pages;
    payload.studentDigits = *digits;
    if (withStudent)
        payload.student = m.captured(8).mid(1);
    return payload;
}

} // namespace velmora
