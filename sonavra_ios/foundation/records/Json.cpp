/*
 * Turns JSON values into typed C++ values and back, and refuses what does not fit instead of
 * converting it. The free functions check one value each and take its key path only for the error
 * text. ObjectReader sits on top of them: it looks up a key, decides whether it is present, and
 * passes the value on with its full path. A missing key can thus yield a fallback, while a present
 * value of the wrong type still throws.
 */
#include "foundation/records/Json.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace sonavra::json {

namespace {

// Marked noreturn because it always throws, which lets the converters below read the value right
// after their type check without an else branch.
[[noreturn]] void wrongType(const QJsonValue &value, const QString &path, const char *expected)
{
    throw DecodingError(DecodingErrorKind::wrongType, path,
                        QStringLiteral("expected %1 but found %2").arg(QLatin1String(expected), typeName(value)));
}

} // namespace

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // QJsonObject::value returns Undefined for an absent key, which is worded as "nothing" below
    // the switch.
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString toString(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        wrongType(value, path, "a string");
    return value.toString();
}

bool toBool(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        wrongType(value, path, "a boolean");
    return value.toBool();
}

qint64 toInt64(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        wrongType(value, path, "an integer");
    // toInteger gives the fallback for a fraction or a number out of range; two fallbacks
    // tell that apart from a stored value that happens to equal one of them.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // A stored 0 gives 0 and 0 and a stored 1 gives 1 and 1, so both pass. For 2.5 the calls give
    // 0 and 1, and the mismatch is reported.
    if (a != b)
        throw DecodingError(DecodingErrorKind::wrongType, path,
                            QStringLiteral("expected an integer but found %1").arg(value.toDouble(), 0, 'g', 17));
    return a;
}

double toDouble(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        wrongType(value, path, "a number");
    return value.toDouble();
}

float toFloat(const QJsonValue &value, const QString &path)
{
    const double d = toDouble(value, path);
    // The range is checked before narrowing, because converting a double beyond the range of float
    // is undefined. 1e39 throws, while 0.1 is accepted and rounded to the nearest float.
    if (std::fabs(d) > double(FLT_MAX))
        throw DecodingError(DecodingErrorKind::wrongType, path,
                            QStringLiteral("number %1 does not fit a 32-bit float").arg(d));
    return float(d);
}

QJsonArray toArray(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        wrongType(value, path, "an array");
    return value.toArray();
}

QJsonObject toObject(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        wrongType(value, path, "an object");
    return value.toObject();
}

QUuid toUuid(const QJsonValue &value, const QString &path)
{
    const QString text = toString(value, path);
    // QUuid reports a failed parse as the null UUID, which is also the proper result for this
    // text. Comparing with the text keeps the valid zero UUID from being rejected.
    static const QString zero = QStringLiteral("00000000-0000-0000-0000-000000000000");
    // fromString accepts other spellings too, such as one in braces with 38 characters; the length
    // check leaves only the plain form.
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (uuid.isNull() && text != zero)
        throw DecodingError(DecodingErrorKind::invalidValue, path, QStringLiteral("\"%1\" is not a UUID").arg(text));
    return uuid;
}

QDateTime toDate(const QJsonValue &value, const QString &path)
{
    const double seconds = toDouble(value, path);
    // Moves the number to the 1970 epoch and rounds to whole milliseconds: 1.5 becomes
    // 978307201500. Finer fractions are lost.
    const double msecs = std::round((seconds + double(referenceDateOffset)) * 1000.0);
    // The limit lies below the largest qint64, about 9.22e18, so the cast that follows cannot
    // overflow.
    if (!std::isfinite(msecs) || std::fabs(msecs) > 8.64e18)
        throw DecodingError(DecodingErrorKind::invalidValue, path, QStringLiteral("%1 is not a date").arg(seconds));
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

QString uuidString(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Inverse of toDate. The offset is subtracted in whole milliseconds before the division, so
// 978307201500 gives exactly 1.5.
double dateValue(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateOffset * 1000) / 1000.0;
}

QJsonValue floatValue(float value, const QString &path)
{
    if (!std::isfinite(value))
        throw EncodingError(QStringLiteral("%1: %2 cannot be written as JSON").arg(path).arg(double(value)));
    // The shortest decimal of the float, not the longer one of its double widening.
    char buffer[32];
    // For 0.1f the plain widening is 0.10000000149011612. to_chars writes "0.1", and reading that
    // back as a double stores 0.1, which is what ends up in the file.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    // The buffer has no terminating null, so result.ptr marks where the digits end.
    std::from_chars(buffer, result.ptr, widened); // locale-independent, unlike strtod
    return widened;
}

QJsonValue doubleValue(double value, const QString &path)
{
    // JSON has no notation for NaN or infinity, so the error is raised here, where the path is
    // still known.
    if (!std::isfinite(value))
        throw EncodingError(QStringLiteral("%1: %2 cannot be written as JSON").arg(path).arg(value));
    return value;
}

QString elementPath(const QString &arrayPath, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(arrayPath).arg(index);
}

// Joins "modes[2]" and "name" to "modes[2].name", but "words" and "[3]" to "words[3]" without a
// dot. nested() puts its path in front through this function, so a decoder run by it must report
// paths relative to its own value, or the outer part appears twice.
QString joinPath(const QString &outer, const QString &inner)
{
    if (inner.isEmpty())
        return outer;
    if (outer.isEmpty())
        return inner;
    return inner.startsWith(u'[') ? outer + inner : outer + u'.' + inner;
}

ObjectReader::ObjectReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

ObjectReader ObjectReader::of(const QJsonValue &value, const QString &path)
{
    return ObjectReader(toObject(value, path), path);
}

// Every reader below relies on this test, so an explicit null behaves like an absent key
// throughout.
bool ObjectReader::has(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    return !v.isUndefined() && !v.isNull();
}

QString ObjectReader::pathOf(const QString &key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

// A null is reported as missingKey too, not as a wrong type. The required readers call this first
// and convert afterwards.
QJsonValue ObjectReader::require(const QString &key) const
{
    if (!has(key))
        throw DecodingError(DecodingErrorKind::missingKey, pathOf(key), QStringLiteral("required key is missing"));
    return m_object.value(key);
}

QString ObjectReader::requiredString(const QString &key) const
{
    return toString(require(key), pathOf(key));
}

std::optional<QString> ObjectReader::optionalString(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return toString(m_object.value(key), pathOf(key));
}

// The fallback stands in only for a missing or null key. A number stored under the key still
// throws, and an empty string is returned as it is.
QString ObjectReader::string(const QString &key, const QString &fallback) const
{
    return optionalString(key).value_or(fallback);
}

bool ObjectReader::requiredBool(const QString &key) const
{
    return toBool(require(key), pathOf(key));
}

bool ObjectReader::boolean(const QString &key, bool fallback) const
{
    return has(key) ? toBool(m_object.value(key), pathOf(key)) : fallback;
}

qint64 ObjectReader::requiredInt64(const QString &key) const
{
    return toInt64(require(key), pathOf(key));
}

std::optional<qint64> ObjectReader::optionalInt64(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return toInt64(m_object.value(key), pathOf(key));
}

double ObjectReader::requiredDouble(const QString &key) const
{
    return toDouble(require(key), pathOf(key));
}

double ObjectReader::number(const QString &key, double fallback) const
{
    return has(key) ? toDouble(m_object.value(key), pathOf(key)) : fallback;
}

float ObjectReader::requiredFloat(const QString &key) const
{
    return toFloat(require(key), pathOf(key));
}

std::optional<float> ObjectReader::optionalFloat(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return toFloat(m_object.value(key), pathOf(key));
}

QUuid ObjectReader::requiredUuid(const QString &key) const
{
    return toUuid(require(key), pathOf(key));
}

QDateTime ObjectReader::requiredDate(const QString &key) const
{
    return toDate(require(key), pathOf(key));
}

std::optional<QJsonArray> ObjectReader::optionalArray(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return toArray(m_object.value(key), pathOf(key));
}

std::optional<QJsonObject> ObjectReader::optionalObject(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return toObject(m_object.value(key), pathOf(key));
}

QStringList ObjectReader::stringList(const QString &key) const
{
    QStringList out;
    const auto array = optionalArray(key);
    if (!array)
        return out;
    const QString path = pathOf(key);
    // A null inside the array is not skipped: it fails as a non-string, with a path such as
    // "words[1]".
    for (qsizetype i = 0; i < array->size(); ++i)
        out.append(toString(array->at(i), elementPath(path, i)));
    return out;
}

} // namespace sonavra::json
