#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>

namespace velmora {

// Compact JSON text whose objects keep their keys in the order they are
// added: every JSON the program writes puts what names a thing first (test,
// serial number, position, number) and its details after, in the order the
// text and CSV forms show them. Values are written as QJsonDocument writes them.
class JsonObjectText
{
public:
    JsonObjectText &add(const char *key, const QJsonValue &value);
    // Adds a value that is JSON text already (an array or object written here).
    JsonObjectText &addRaw(const char *key, const QByteArray &json);
    QByteArray text() const;

private:
    QByteArray m_text;
};

// A single JSON value as text ("a \"b\"", 12, null).
QByteArray jsonValueText(const QJsonValue &value);

// A JSON array of elements that are JSON text already.
QByteArray jsonArrayText(const QList<QByteArray> &elements);

} // namespace velmora
