#include "database/exchangequestion.h"

#include "database/cp1252.h"

#include <QStringDecoder>

namespace velmora::exchange {

QString decodeSource(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return cp1252::decode(bytes);
}

} // namespace velmora::exchange
