#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace sonavra {

// One timed piece of a transcript.
struct RecordingSegment
{
    QString text;
    float start = 0;                 // s from the start of the audio
    float end = 0;                   // s from the start of the audio
    std::optional<float> confidence; // absent when the engine gives none
    std::optional<qint64> speaker;   // a RecordingSpeaker number; absent without separation

    bool operator==(const RecordingSegment &) const = default;

    QJsonObject toJson() const; // throws EncodingError for a number that is not finite
    static RecordingSegment fromJson(const QJsonValue &json);
};

// A speaker found by speaker separation, with the name the user sees.
struct RecordingSpeaker
{
    QString name;
    qint64 number = 0;

    bool operator==(const RecordingSpeaker &) const = default;

    QJsonObject toJson() const;
    static RecordingSpeaker fromJson(const QJsonValue &json);
};

// The metadata of one recording: its "meta.json" and its database row.
struct RecordingMetadata
{
    QUuid id;
    QString folderName; // the recording's folder inside the recordings folder (one path component)
    QDateTime datetime; // UTC, kept to the millisecond
    std::optional<QString> modeName;
    std::optional<QString> voiceModelName;
    std::optional<QString> languageModelName;
    qint64 duration = 0;                    // ms of audio
    qint64 processingTimeVoiceModel = 0;    // ms
    qint64 processingTimeLanguageModel = 0; // ms
    QString recordingDevice;
    std::optional<QString> languageSelected;
    QString prompt;
    bool translationEnabled = false;
    qint64 rawResultWordCount = 0;
    QString rawResult;
    QString result;
    std::optional<QString> llmResult;
    qint64 llmResultWordCount = 0;
    std::optional<QString> appVersion; // the app's name, a space and its short version ("Sonavra 0.1.0")
    std::optional<QList<RecordingSegment>> segments;
    std::optional<QList<RecordingSpeaker>> speakers;

    bool operator==(const RecordingMetadata &) const = default;

    // The language model's text, else the formatted transcript, else the raw one; empty texts
    // are skipped.
    QString finalText() const;

    // Optional fields without a value are left out. Dates are seconds since 2001-01-01 UTC,
    // the id is upper case. Throws EncodingError for a segment number that is not finite.
    QJsonObject toJson() const;
    // Throws DecodingError. A folder name that is not one safe path component is rejected.
    static RecordingMetadata fromJson(const QJsonValue &json);

    // "meta.json": pretty-printed, keys sorted, slashes not escaped. Throws RecordFileError
    // naming the file; a file that fails to read is left as it was.
    static RecordingMetadata readMetaJson(const QString &path);
    void writeMetaJson(const QString &path) const;
};

inline constexpr const char *metaJsonFileName = "meta.json";
inline constexpr const char *recordingAudioFileName = "output.wav";

// A recording's folder and its metadata. Its identity is the metadata's id.
struct Recording
{
    QUrl folderURL; // holds "output.wav" and "meta.json"
    RecordingMetadata metadata;

    QUuid id() const { return metadata.id; }

    // The recording whose folder is `metadata.folderName` inside `recordingsDir`; throws
    // UnsafePathComponentError when the folder name is not one safe path component.
    static Recording inFolder(const QString &recordingsDir, const RecordingMetadata &metadata);

    bool operator==(const Recording &) const = default;
};

size_t qHash(const RecordingSegment &segment, size_t seed = 0) noexcept;
size_t qHash(const RecordingSpeaker &speaker, size_t seed = 0) noexcept;
size_t qHash(const RecordingMetadata &metadata, size_t seed = 0) noexcept;
size_t qHash(const Recording &recording, size_t seed = 0) noexcept;

} // namespace sonavra
