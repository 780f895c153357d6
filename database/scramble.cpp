#include "database/scramble.h"

#include "base/rng.h"

#include <cmath>

namespace velmora {

namespace {

// Key character for 1-based text position i: 1, 2, ..., m, 1, 2, ...
char keyChar(const QByteArray &key, qsizetype i)
{
    return key.at((i - 1) % key.size());
}

int fillerHalf(Rng &rng)
{
    return int(std::floor(double(rng.next()) * 58.0 + 65.0));
}

} // namespace

void ScrambleText(QByteArray &text, const QByteArray &key, qint16 count, Rng &rng)
{
    const qsizetype n = text.size();
    if (n < 2)
        return;
    rng.reset();
    rng.reseed(double(static_cast<unsigned char>(text.at(1))));
    for (qsizetype i = 1; i <= n; ++i) {
        char &c = text[i - 1];
        if (i <= count) {
            // An empty key leaves the text as it is; every key in use has digits or letters.
            if (!key.isEmpty())
                c = char(c ^ keyChar(key, i));
        } else {
            const int a = fillerHalf(rng);
            const int b = fillerHalf(rng);
            c = char(a ^ b);
        }
    }
}

void UnscrambleText(QByteArray &text, const QByteArray &key, qint16 count)
{
    const qsizetype n = text.size();
    if (n < 2)
        return;
    for (qsizetype i = 1; i <= n; ++i) {
        char &c = text[i - 1];
        if (i <= count) {
            if (!key.isEmpty())
                c = char(c ^ keyChar(key, i));
        } else {
            c = ' ';
        }
    }
}

QByteArray positionKey(qint32 position)
{
    return QByteArray::number(qAbs(qint64(position)));
}

} // namespace velmora
