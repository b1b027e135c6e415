#pragma once

#include "foundation/records/RecordErrors.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <QList>

#include <optional>

// Strict JSON reading for the records: a JSON type is never coerced into another one (no
// number for a bool, no string for a number), a null counts as a missing key, and every
// failure is a DecodingError naming the key path.
namespace sonavra::json {

// Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC, the reference date of stored dates.
inline constexpr qint64 referenceDateOffset = 978307200; // s

QString typeName(const QJsonValue &value);

QString toString(const QJsonValue &value, const QString &path);
bool toBool(const QJsonValue &value, const QString &path);
qint64 toInt64(const QJsonValue &value, const QString &path);
double toDouble(const QJsonValue &value, const QString &path);
float toFloat(const QJsonValue &value, const QString &path);
QJsonArray toArray(const QJsonValue &value, const QString &path);
QJsonObject toObject(const QJsonValue &value, const QString &path);
// The 36-character form, hexadecimal in either case.
QUuid toUuid(const QJsonValue &value, const QString &path);
// A number of seconds since the reference date.
QDateTime toDate(const QJsonValue &value, const QString &path);

// Upper-case 36-character form.
QString uuidString(const QUuid &uuid);
double dateValue(const QDateTime &date); // s since the reference date
// A float as the shortest decimal that reads back as the same float; throws EncodingError for
// NaN and infinities.
QJsonValue floatValue(float value, const QString &path);
QJsonValue doubleValue(double value, const QString &path);

// Reads the keys of one object; `path` is where the object sits in the document.
class ObjectReader
{
public:
    explicit ObjectReader(const QJsonObject &object, QString path = {});
    // Throws DecodingError when the value is not an object.
    static ObjectReader of(const QJsonValue &value, const QString &path = {});

    const QJsonObject &object() const { return m_object; }
    // Present and not null.
    bool has(const QString &key) const;
    QString pathOf(const QString &key) const;
    QJsonValue value(const QString &key) const { return m_object.value(key); }

    QString requiredString(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    QString string(const QString &key, const QString &fallback) const;

    bool requiredBool(const QString &key) const;
    bool boolean(const QString &key, bool fallback) const;

    qint64 requiredInt64(const QString &key) const;
    std::optional<qint64> optionalInt64(const QString &key) const;

    double requiredDouble(const QString &key) const;
    double number(const QString &key, double fallback) const;

    float requiredFloat(const QString &key) const;
    std::optional<float> optionalFloat(const QString &key) const;

    QUuid requiredUuid(const QString &key) const;
    QDateTime requiredDate(const QString &key) const;

    std::optional<QJsonArray> optionalArray(const QString &key) const;
    std::optional<QJsonObject> optionalObject(const QString &key) const;

    // A list of strings; missing or null gives an empty list.
    QStringList stringList(const QString &key) const;

private:
    QJsonValue require(const QString &key) const;

    QJsonObject m_object;
    QString m_path;
};

QString elementPath(const QString &arrayPath, qsizetype index);
QString joinPath(const QString &outer, const QString &inner);

// Runs a decoder of a nested value and puts `path` in front of the path of its errors.
template <typename F>
auto nested(const QString &path, F &&decode) -> decltype(decode())
{
    try {
        return decode();
    } catch (const DecodingError &error) {
        throw DecodingError(error.kind(), joinPath(path, error.path()), error.detail());
    }
}

// Decodes every element of an array with `decode(const QJsonValue &)`.
template <typename T, typename F>
QList<T> decodeArray(const QJsonArray &array, const QString &path, F &&decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(nested(elementPath(path, i), [&] { return decode(array.at(i)); }));
    return out;
}

} // namespace sonavra::json
