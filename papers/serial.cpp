#include "papers/serial.h"

#include "base/csvtext.h"
#include "base/numbertext.h"
#include "base/rng.h"

#include <QSet>

namespace velmora {

namespace {

constexpr qsizetype kMaxSeedChars = 5;
constexpr qsizetype kMaxCountChars = 4;

bool toSerialPart(const QString &text, qint16 &value)
{
    qint16 v = 0;
    if (!toInt16(text, v) || v < 1)
        return false;
    value = v;
    return true;
}

} // namespace

QString serialText(qint16 seed, qint16 count)
{
    return QString::number(seed) + QLatin1Char('-') + QString::number(count);
}

qint16 freshSeed(Rng &rng)
{
    rng.reseedFromClock();
    return qint16(rng.draw(kFreshSeedRange));
}

QList<qint16> freshSeeds(Rng &rng, int copies)
{
    QList<qint16> seeds{freshSeed(rng)};
    QSet<qint16> used{seeds.first()};
    while (seeds.size() < copies) {
        const auto seed = qint16(rng.draw(kFreshSeedRange));
        if (!used.contains(seed)) {
            used.insert(seed);
            seeds.append(seed);
        }
    }
    return seeds;
}

QByteArray serialsCsv(const QList<Serial> &papers)
{
    QString csv = csvRecord({QStringLiteral("Paper"), QStringLiteral("Serial number")});
    for (qsizetype i = 0; i < papers.size(); ++i)
        csv += csvRecord({QString::number(i + 1), serialText(papers[i].seed, papers[i].count)});
    return csv.toLatin1();
}

bool ParseSerial(const QString &text, qint16 &seed, qint16 &count)
{
    const qsizetype n = text.size();
    const qsizetype p = text.indexOf(QLatin1Char('-')) + 1;
    if (n < 3 || p < 2 || p > kMaxSeedChars + 1)
        return false;
    const QString left = text.left(p - 1);
    const QString right = text.right(n - p);
    if (right.size() > kMaxCountChars)
        return false;
    qint16 parsedSeed = 0;
    qint16 parsedCount = 0;
    if (!toSerialPart(left, parsedSeed) || !toSerialPart(right, parsedCount))
        return false;
    seed = parsedSeed;
    count = parsedCount;
    return true;
}

bool IsInArray(qint16 value, const QList<qint16> &array)
{
    for (qsizetype i = 1; i < array.size(); ++i) {
        if (array.at(i) == value)
            return true;
    }
    return false;
}

} // namespace velmora
