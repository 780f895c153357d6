#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

class Rng;

inline const QString kInvalidSerialMessage =
    QStringLiteral("The serial number is invalid. Be sure to include the dash. \r\nExample: 238-40");

// The serial number of a paper: the seed of its draw and its number of
// questions.
struct Serial
{
    qint16 seed = 0;
    qint16 count = 0;
};

// Serial number text: seed and count in decimal joined by "-".
QString serialText(qint16 seed, qint16 count);

// A fresh seed in 1..10000 from the clock-seeded generator.
inline constexpr int kFreshSeedRange = 10000;
qint16 freshSeed(Rng &rng);
// copies distinct fresh seeds (1..kFreshSeedRange of them): the first from the
// clock-seeded generator as the Print Test command makes it, the others from
// the values that follow.
QList<qint16> freshSeeds(Rng &rng, int copies);

// The serial numbers of a class set as CSV (CR LF line ends): a heading
// line, then one line per paper with its place in the set and its serial
// number.
QByteArray serialsCsv(const QList<Serial> &papers);

// Parses a typed serial number. The part before the dash has 1 to 5
// characters, the part after it 1 to 4 (a paper of all 1,000 questions); both
// must be numeric (blanks around, sign, digits with a decimal point, exponent)
// and convert, halves to even, to a value in 1..32767. On failure seed and
// count are left unchanged and false is returned; the caller shows
// kInvalidSerialMessage.
bool ParseSerial(const QString &text, qint16 &seed, qint16 &count);

// True when value equals any entry at indexes 1..size-1 of array (index 0 unused).
bool IsInArray(qint16 value, const QList<qint16> &array);

} // namespace velmora
