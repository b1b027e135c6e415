#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace sonavra::jsonread {

// Readers for optional members with strict types: a missing member or JSON null gives no
// value; a member of another JSON type makes the reader return false, which fails the
// decoding of the whole record.

inline bool optString(const QJsonObject &o, const QString &key, std::optional<QString> &out)
{
    const QJsonValue v = o.value(key);
    out.reset();
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

inline bool optObject(const QJsonObject &o, const QString &key, std::optional<QJsonObject> &out)
{
    const QJsonValue v = o.value(key);
    out.reset();
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isObject())
        return false;
    out = v.toObject();
    return true;
}

inline bool optArray(const QJsonObject &o, const QString &key, std::optional<QJsonArray> &out)
{
    const QJsonValue v = o.value(key);
    out.reset();
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray())
        return false;
    out = v.toArray();
    return true;
}

} // namespace sonavra::jsonread
