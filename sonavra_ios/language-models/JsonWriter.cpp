/*
 * Builds JSON text by hand from fragments that are already encoded. Each adder stores an escaped
 * key with its encoded value, and bytes() joins the pairs in the order they were added.
 */
#include "language-models/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sonavra {

QByteArray JsonObjectWriter::quoted(const QString &text)
{
    // Let Qt do the escaping: a one-element array, then strip the brackets.
    const QByteArray doc = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // The text a"b is encoded as ["a\"b"], and dropping the first and last byte leaves "a\"b" with
    // its own quotes.
    return doc.mid(1, doc.size() - 2);
}

QByteArray JsonObjectWriter::array(const QList<QByteArray> &elements)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += ',';
        out += elements[i];
    }
    out += ']';
    return out;
}

JsonObjectWriter &JsonObjectWriter::string(const QString &key, const QString &value)
{
    // Members are appended without a lookup, so adding the same key twice writes it twice.
    m_members.append({quoted(key), quoted(value)});
    return *this;
}

JsonObjectWriter &JsonObjectWriter::boolean(const QString &key, bool value)
{
    m_members.append({quoted(key), value ? QByteArray("true") : QByteArray("false")});
    return *this;
}

JsonObjectWriter &JsonObjectWriter::integer(const QString &key, qint64 value)
{
    m_members.append({quoted(key), QByteArray::number(value)});
    return *this;
}

JsonObjectWriter &JsonObjectWriter::raw(const QString &key, const QByteArray &json)
{
    // Inserted verbatim: invalid text here makes the whole object invalid.
    m_members.append({quoted(key), json});
    return *this;
}

QByteArray JsonObjectWriter::bytes() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += ',';
        out += m_members[i].first;
        out += ':';
        out += m_members[i].second;
    }
    out += '}';
    return out;
}

} // namespace sonavra
