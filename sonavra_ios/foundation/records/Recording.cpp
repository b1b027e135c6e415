/*
 * Converts recordings to and from JSON, reads and writes them as files, and hashes them for use as
 * container keys. Writing runs from writeMetaJson through toJson down to the segments, and an
 * encoding error picks up the segment's position and then the file path on its way back. Reading
 * runs through fromJson, which stops at the first field that does not decode. The key strings are
 * spelled out separately in both directions, so a renamed key has to change in both. The folder
 * name is checked when it is decoded and again when a path is built from it.
 */
#include "foundation/records/Recording.h"

#include "foundation/records/Json.h"
#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"

#include <QDir>
#include <QHashFunctions>

namespace sonavra {

namespace {

const QString kText = QStringLiteral("text");

// Only a missing value drops the key. A value that is present but empty is still written, so
// nullopt and "" stay distinct in the JSON.
template <typename T>
void putOptional(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, *value);
}

// Both zeros hash alike, as they compare equal.
size_t hashFloat(float value, size_t seed)
{
    return qHashMulti(seed, value == 0.0f ? 0.0f : value);
}

// The has_value flag is mixed in first, so a missing value and a present default such as "" or 0
// feed different data into the hash.
template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    seed = qHashMulti(seed, value.has_value());
    return value ? qHashMulti(seed, *value) : seed;
}

size_t hashOptionalFloat(const std::optional<float> &value, size_t seed)
{
    seed = qHashMulti(seed, value.has_value());
    return value ? hashFloat(*value, seed) : seed;
}

template <typename T>
size_t hashOptionalList(const std::optional<QList<T>> &list, size_t seed)
{
    seed = qHashMulti(seed, list.has_value());
    if (!list)
        return seed;
    // The size goes in ahead of the elements: a missing list feeds only false, an empty one feeds
    // true and then 0.
    seed = qHashMulti(seed, list->size());
    for (const T &element : *list)
        seed = qHashMulti(seed, element);
    return seed;
}

} // namespace

QJsonObject RecordingSegment::toJson() const
{
    QJsonObject o{{kText, text},
                  {QStringLiteral("start"), json::floatValue(start, QStringLiteral("start"))},
                  {QStringLiteral("end"), json::floatValue(end, QStringLiteral("end"))}};
    if (confidence)
        o.insert(QStringLiteral("confidence"), json::floatValue(*confidence, QStringLiteral("confidence")));
    if (speaker)
        o.insert(QStringLiteral("speaker"), *speaker);
    return o;
}

RecordingSegment RecordingSegment::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    // The values fill the members by position, in the order text, start, end, confidence, speaker.
    // Swapping start and end here or in the struct would still compile, as both are floats.
    return {o.requiredString(kText), o.requiredFloat(QStringLiteral("start")), o.requiredFloat(QStringLiteral("end")),
            o.optionalFloat(QStringLiteral("confidence")), o.optionalInt64(QStringLiteral("speaker"))};
}

QJsonObject RecordingSpeaker::toJson() const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("number"), number}};
}

RecordingSpeaker RecordingSpeaker::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    return {o.requiredString(QStringLiteral("name")), o.requiredInt64(QStringLiteral("number"))};
}

// Only emptiness is tested: an llmResult of "" with a result of "Hi" gives "Hi", but an llmResult
// of one space is returned as it is. When all three texts are empty, the empty raw text comes
// back.
QString RecordingMetadata::finalText() const
{
    if (llmResult && !llmResult->isEmpty())
        return *llmResult;
    if (!result.isEmpty())
        return result;
    return rawResult;
}

QJsonObject RecordingMetadata::toJson() const
{
    // These fields are written even when empty or zero, because fromJson requires every one of
    // them.
    QJsonObject o{
        {QStringLiteral("id"), json::uuidString(id)},
        {QStringLiteral("folderName"), folderName},
        {QStringLiteral("datetime"), json::dateValue(datetime)},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("processingTimeVoiceModel"), processingTimeVoiceModel},
        {QStringLiteral("processingTimeLanguageModel"), processingTimeLanguageModel},
        {QStringLiteral("recordingDevice"), recordingDevice},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("translationEnabled"), translationEnabled},
        {QStringLiteral("rawResultWordCount"), rawResultWordCount},
        {QStringLiteral("rawResult"), rawResult},
        {QStringLiteral("result"), result},
        {QStringLiteral("llmResultWordCount"), llmResultWordCount},
    };
    putOptional(o, QStringLiteral("modeName"), modeName);
    putOptional(o, QStringLiteral("voiceModelName"), voiceModelName);
    putOptional(o, QStringLiteral("languageModelName"), languageModelName);
    putOptional(o, QStringLiteral("languageSelected"), languageSelected);
    putOptional(o, QStringLiteral("llmResult"), llmResult);
    putOptional(o, QStringLiteral("appVersion"), appVersion);
    // An empty list is written as an empty array, while a list without a value leaves the key out.
    if (segments) {
        QJsonArray array;
        // The loop counts by index because the error text needs the position. An inner message
        // that begins with "start" in the third segment comes out beginning with
        // "segments[2].start".
        for (qsizetype i = 0; i < segments->size(); ++i) {
            try {
                array.append(segments->at(i).toJson());
            } catch (const EncodingError &error) {
                throw EncodingError(QStringLiteral("segments[%1].%2").arg(i).arg(error.localizedDescription()));
            }
        }
        o.insert(QStringLiteral("segments"), array);
    }
    if (speakers) {
        QJsonArray array;
        // No error is caught here, since a speaker holds just a string and an integer and has no
        // float that could fail to encode.
        for (const RecordingSpeaker &speaker : *speakers)
            array.append(speaker.toJson());
        o.insert(QStringLiteral("speakers"), array);
    }
    return o;
}

// A throw at any field discards the half-filled record, so the caller gets either a complete one
// or an exception.
RecordingMetadata RecordingMetadata::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    RecordingMetadata m;
    m.id = o.requiredUuid(QStringLiteral("id"));
    m.folderName = o.requiredString(QStringLiteral("folderName"));
    // An empty reason means the name passed. The check belongs at decoding because the name later
    // becomes part of a path in Recording::inFolder; the error carries the key as its path and
    // quotes the refused name.
    if (const QString reason = unsafePathComponentReason(m.folderName); !reason.isEmpty())
        throw DecodingError(DecodingErrorKind::invalidValue, QStringLiteral("folderName"),
                            QStringLiteral("\"%1\" is not a folder name: %2").arg(m.folderName, reason));
    m.datetime = o.requiredDate(QStringLiteral("datetime"));
    m.modeName = o.optionalString(QStringLiteral("modeName"));
    m.voiceModelName = o.optionalString(QStringLiteral("voiceModelName"));
    m.languageModelName = o.optionalString(QStringLiteral("languageModelName"));
    m.duration = o.requiredInt64(QStringLiteral("duration"));
    m.processingTimeVoiceModel = o.requiredInt64(QStringLiteral("processingTimeVoiceModel"));
    m.processingTimeLanguageModel = o.requiredInt64(QStringLiteral("processingTimeLanguageModel"));
    m.recordingDevice = o.requiredString(QStringLiteral("recordingDevice"));
    m.languageSelected = o.optionalString(QStringLiteral("languageSelected"));
    m.prompt = o.requiredString(QStringLiteral("prompt"));
    m.translationEnabled = o.requiredBool(QStringLiteral("translationEnabled"));
    m.rawResultWordCount = o.requiredInt64(QStringLiteral("rawResultWordCount"));
    m.rawResult = o.requiredString(QStringLiteral("rawResult"));
    m.result = o.requiredString(QStringLiteral("result"));
    m.llmResult = o.optionalString(QStringLiteral("llmResult"));
    m.llmResultWordCount = o.requiredInt64(QStringLiteral("llmResultWordCount"));
    m.appVersion = o.optionalString(QStringLiteral("appVersion"));
    // When there is no array, the member stays without a value instead of becoming an empty list,
    // which keeps the distinction that toJson writes.
    if (const auto array = o.optionalArray(QStringLiteral("segments")))
        m.segments = json::decodeArray<RecordingSegment>(*array, QStringLiteral("segments"),
                                                         &RecordingSegment::fromJson);
    if (const auto array = o.optionalArray(QStringLiteral("speakers")))
        m.speakers = json::decodeArray<RecordingSpeaker>(*array, QStringLiteral("speakers"),
                                                         &RecordingSpeaker::fromJson);
    return m;
}

RecordingMetadata RecordingMetadata::readMetaJson(const QString &path)
{
    return json::decodeFile<RecordingMetadata>(path, &RecordingMetadata::fromJson);
}

// The whole object is built before writeFile is called, so a number that cannot be encoded leaves
// an existing file untouched. The EncodingError is turned into an unwritable RecordFileError,
// which lets callers handle both kinds of failure as one type and tells them which file was meant.
void RecordingMetadata::writeMetaJson(const QString &path) const
{
    QJsonObject object;
    try {
        object = toJson();
    } catch (const EncodingError &error) {
        throw RecordFileError(RecordFileErrorKind::unwritable, path, error.localizedDescription());
    }
    json::writeFile(path, object, json::FileFormat::pretty);
}

// Metadata built in code has never passed through fromJson, so the name is checked here too. The
// check must come before the join: QDir::filePath returns an absolute name unchanged and does not
// resolve "..", so either could lead out of recordingsDir. With "/rec" and "a1" the URL points to
// /rec/a1. Nothing is created on disk.
Recording Recording::inFolder(const QString &recordingsDir, const RecordingMetadata &metadata)
{
    requireSafePathComponent(metadata.folderName, QStringLiteral("Recording folder name"));
    return {QUrl::fromLocalFile(QDir(recordingsDir).filePath(metadata.folderName)), metadata};
}

// Equal segments must hash alike, so the floats go through hashFloat, which treats 0.0 and -0.0 as
// the same number. Leaving a field out of the hash would only cost collisions, but mixing in
// something that operator== ignores would break lookups.
size_t qHash(const RecordingSegment &s, size_t seed) noexcept
{
    seed = qHashMulti(seed, s.text);
    seed = hashFloat(s.start, seed);
    seed = hashFloat(s.end, seed);
    seed = hashOptionalFloat(s.confidence, seed);
    return hashOptional(s.speaker, seed);
}

size_t qHash(const RecordingSpeaker &s, size_t seed) noexcept
{
    return qHashMulti(seed, s.name, s.number);
}

// Covers the same fields that operator== compares. The optional ones need the helpers above, so a
// new optional field belongs in its own hashOptional call.
size_t qHash(const RecordingMetadata &m, size_t seed) noexcept
{
    seed = qHashMulti(seed, m.id, m.folderName, m.datetime);
    seed = hashOptional(m.modeName, seed);
    seed = hashOptional(m.voiceModelName, seed);
    seed = hashOptional(m.languageModelName, seed);
    seed = qHashMulti(seed, m.duration, m.processingTimeVoiceModel, m.processingTimeLanguageModel, m.recordingDevice);
    seed = hashOptional(m.languageSelected, seed);
    seed = qHashMulti(seed, m.prompt, m.translationEnabled, m.rawResultWordCount, m.rawResult, m.result);
    seed = hashOptional(m.llmResult, seed);
    seed = qHashMulti(seed, m.llmResultWordCount);
    seed = hashOptional(m.appVersion, seed);
    seed = hashOptionalList(m.segments, seed);
    return hashOptionalList(m.speakers, seed);
}

// Hashes the full metadata, not just the id, to match operator==. Two copies with the same id but
// different texts are therefore separate keys, and an edited copy no longer finds the entry stored
// before the edit.
size_t qHash(const Recording &r, size_t seed) noexcept
{
    return qHashMulti(seed, r.folderURL, r.metadata);
}

} // namespace sonavra
