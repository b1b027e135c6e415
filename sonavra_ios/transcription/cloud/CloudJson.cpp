/*
 * Reads JSON answers strictly and sends the requests that produce them. A decoder starts with
 * objectOf() and works down through the required and optional readers, which throw the same
 * invalidData error on a wrong type, so it needs no error codes of its own. sendForTranscript()
 * joins the two halves: it sends once, checks the status and only then passes the body to the
 * decoder. Repeating a failed attempt is left to the caller.
 */
#include "transcription/cloud/CloudJson.h"

#include "transcription/TranscriptionError.h"

#include <QJsonDocument>
#include <QUrl>

#include <cmath>

namespace sonavra::CloudJson {

namespace {
[[noreturn]] void fail()
{
    throw TranscriptionError(TranscriptionError::invalidData);
}

// Refuses only an absent key. A JSON null passes here and is then refused by the caller's type
// check, so a required value can be neither absent nor null.
QJsonValue present(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        fail();
    return value;
}
// Times and confidences are stored as floats, and records refuse a number that is not
// finite: an answer holding one (1e39 overflows a float) is refused here, before it reaches them.
float finiteFloat(double number)
{
    const float value = float(number);
    if (!std::isfinite(value))
        fail();
    return value;
}
} // namespace

QJsonObject objectOf(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail();
    return document.object();
}

QJsonObject requiredObject(const QJsonObject &object, const char *key)
{
    const QJsonValue value = present(object, key);
    if (!value.isObject())
        fail();
    return value.toObject();
}

QJsonArray requiredArray(const QJsonObject &object, const char *key)
{
    const QJsonValue value = present(object, key);
    if (!value.isArray())
        fail();
    return value.toArray();
}

QString requiredString(const QJsonObject &object, const char *key)
{
    const QJsonValue value = present(object, key);
    if (!value.isString())
        fail();
    return value.toString();
}

float requiredFloat(const QJsonObject &object, const char *key)
{
    const QJsonValue value = present(object, key);
    if (!value.isDouble())
        fail();
    return finiteFloat(value.toDouble());
}

std::optional<QString> optionalString(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail();
    return value.toString();
}

std::optional<float> optionalFloat(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        fail();
    return finiteFloat(value.toDouble());
}

std::optional<float> floatIfFinite(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The leniency covers only the size of a number: a string such as "1.5" still throws.
    if (!value.isDouble())
        fail();
    const float number = float(value.toDouble());
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // JSON numbers arrive as doubles, so wholeness is tested by comparing with floor: 2.0 gives 2,
    // while 2.5 throws. The bound 9.0e15 lies below 2^53 (about 9.007e15), where doubles still
    // hold each whole number exactly, and it keeps the cast to qint64 in range.
    const double number = value.toDouble(NAN);
    if (!value.isDouble() || number != std::floor(number) || std::fabs(number) > 9.0e15)
        fail();
    return qint64(number);
}

QString encodedQuery(const QUrlQuery &query)
{
    QStringList pairs;
    // Names and values are taken decoded and then encoded here once, so "a+b" becomes "a%2Bb".
    // Pairs keep their order and repeated names stay separate, which a list of terms under one
    // name needs.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return pairs.join(u'&');
}

} // namespace sonavra::CloudJson

namespace sonavra {

QCoro::Task<Net::DataResult> sendOnce(Net::Request request)
{
    // The session and the task are named: temporaries inside a co_await expression are not
    // reliably destroyed by this compiler.
    const Net::Session session = Net::session();
    QCoro::Task<Net::DataResult> task = session.data(std::move(request));
    co_return co_await std::move(task);
}

QCoro::Task<Transcript> sendForTranscript(Net::Request request, Transcript (*decode)(const QByteArray &body))
{
    const Net::DataResult result = co_await sendOnce(request);
    // The status is checked before decoding, so an error page is reported by its status rather
    // than as invalidData. An exception from decode leaves this coroutine just as a transport
    // error does, and so ends the attempt.
    if (result.status < 200 || result.status > 299)
        throw TranscriptionError::http(result.status);
    co_return decode(result.body);
}

} // namespace sonavra
