#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sonavra {

// Compact JSON in the order the members are added. QJsonObject sorts its keys, but request
// bodies keep their fields in declaration order so that what goes on the wire is predictable.
class JsonObjectWriter
{
public:
    JsonObjectWriter &string(const QString &key, const QString &value);
    JsonObjectWriter &boolean(const QString &key, bool value);
    JsonObjectWriter &integer(const QString &key, qint64 value);
    // `json` must already be valid compact JSON (an object or an array).
    JsonObjectWriter &raw(const QString &key, const QByteArray &json);

    QByteArray bytes() const;

    static QByteArray quoted(const QString &text);
    static QByteArray array(const QList<QByteArray> &elements);

private:
    QList<QPair<QByteArray, QByteArray>> m_members;
};

} // namespace sonavra
