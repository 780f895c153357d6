#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace velmora {

class Rng;

// Keyed XOR scrambling of stored texts, working on the 8-bit codes.
// ScrambleText transforms the first count bytes with key and overwrites every
// further byte with random filler (0..63), resetting and reseeding rng from
// the text's second byte. Texts shorter than 2 bytes are left untouched.
void ScrambleText(QByteArray &text, const QByteArray &key, qint16 count, Rng &rng);

// Transforms the first count bytes back; every further byte becomes a space.
void UnscrambleText(QByteArray &text, const QByteArray &key, qint16 count);

// The key of a question record: the decimal digits of its 1-based position.
QByteArray positionKey(qint32 position);

} // namespace velmora
