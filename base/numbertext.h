#pragma once

#include <QString>

namespace velmora {

// The platform's numeric test and conversion to a 16-bit integer (rounding
// halves to even). Returns false when text is not numeric or the value does
// not fit 16 bits.
bool isNumeric(const QString &text);
bool toInt16(const QString &text, qint16 &value);

} // namespace velmora
