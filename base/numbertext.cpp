#include "base/numbertext.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace velmora {

bool isNumeric(const QString &text)
{
    static const QRegularExpression numeric(QStringLiteral(R"(^ *[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? *$)"));
    return numeric.match(text).hasMatch();
}

bool toInt16(const QString &text, qint16 &value)
{
    if (!isNumeric(text))
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return false;
    // nearbyint rounds halves to the even integer in the default rounding mode.
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return false;
    value = qint16(rounded);
    return true;
}

} // namespace velmora
