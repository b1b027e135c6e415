#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include "foundation/Net.h"
#include "transcription/Transcript.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Strict readers for the services' JSON answers: a missing required key or a value of the wrong
// type throws TranscriptionError::invalidData.
namespace sonavra::CloudJson {

QJsonObject objectOf(const QByteArray &body);
QJsonObject requiredObject(const QJsonObject &object, const char *key);
QJsonArray requiredArray(const QJsonObject &object, const char *key);
QString requiredString(const QJsonObject &object, const char *key);
float requiredFloat(const QJsonObject &object, const char *key);
// Absent or null gives none; present with the wrong type throws.
std::optional<QString> optionalString(const QJsonObject &object, const char *key);
std::optional<float> optionalFloat(const QJsonObject &object, const char *key);
// The same, except that a number no finite float holds (1e39) gives none: a batch answer keeps
// its text when one time or confidence is out of range, and only that number is dropped.
std::optional<float> floatIfFinite(const QJsonObject &object, const char *key);
std::optional<qint64> optionalInteger(const QJsonObject &object, const char *key);

// The query with every reserved character of the values percent-encoded ("+" and "&" included).
QString encodedQuery(const QUrlQuery &query);

} // namespace sonavra::CloudJson

namespace sonavra {
// The request through the data operation of the current session.
QCoro::Task<Net::DataResult> sendOnce(Net::Request request);
// One upload attempt: a 2xx answer through decode, any other status thrown as
// TranscriptionError::http. A named coroutine, so that the request lives in its own frame.
QCoro::Task<Transcript> sendForTranscript(Net::Request request, Transcript (*decode)(const QByteArray &body));
} // namespace sonavra
