#include "editor/textfilter.h"

namespace velmora {

QString StripLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        result.append(c == QLatin1Char('\n') ? QLatin1Char(' ') : c);
    }
    return result;
}

} // namespace velmora
