#include "base/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmora {

JsonObjectText &JsonObjectText::add(const char *key, const QJsonValue &value)
{
    return addRaw(key, jsonValueText(value));
}

JsonObjectText &JsonObjectText::addRaw(const char *key, const QByteArray &json)
{
    m_text += m_text.isEmpty() ? "{" : ",";
    m_text += jsonValueText(QString::fromLatin1(key)) + ':' + json;
    return *this;
}

QByteArray JsonObjectText::text() const
{
    return m_text.isEmpty() ? QByteArray("{}") : m_text + '}';
}

QByteArray jsonValueText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray jsonArrayText(const QList<QByteArray> &elements)
{
    return '[' + elements.join(',') + ']';
}

} // namespace velmora
