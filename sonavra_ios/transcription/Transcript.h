#pragma once

#include "foundation/records/Recording.h"
#include "foundation/records/RecordingState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonavra {

// The engine-neutral outcome of one transcription. A transcript with an error has empty text
// and no segments.
struct Transcript
{
    QString text;
    QList<RecordingSegment> segments;
    std::optional<QString> language; // as the engine reported it
    qint64 duration = 0;             // ms of transcribed audio
    std::optional<RecordingError> error;

    bool operator==(const Transcript &) const = default;

    static Transcript empty(std::optional<RecordingError> error = std::nullopt);
    // The same transcript with every segment moved later by offset samples at sampleRate.
    Transcript shifted(qint64 offsetSamples, int sampleRate) const;
    // Adds the transcript of the next piece of the same take: its trimmed text after a space,
    // its segments (already on the take's time line) and its language when none is known yet.
    void append(const Transcript &next);
};

// What a transcriber is asked to do.
struct TranscriptionConfig
{
    QString language; // the mode's language code, "auto" for detection
    QStringList vocabulary;
    bool allowsFullCompute = false;
    std::optional<QString> prompt;
    bool translateToEnglish = false;
    bool diarize = false;
    bool wordTimestamps = false;
    int sampleRate = 16000; // Hz

    bool operator==(const TranscriptionConfig &) const = default;
};

// One piece of streaming recognition; times are optional and untimed when either is missing.
struct RealtimeSegment
{
    QString text;
    bool isFinal = false;
    std::optional<float> start; // s
    std::optional<float> end;   // s
    std::optional<qint64> speaker;
    // Set by engines whose final pieces repeat everything confirmed so far instead of adding
    // to it, so the session replaces its confirmed text rather than appending.
    bool isCumulative = false;

    bool operator==(const RealtimeSegment &) const = default;
};

// What the live text shows: all final text so far and the latest non-final piece.
struct RealtimeTranscriptionUpdate
{
    QString confirmed;
    std::optional<QString> partial;

    bool operator==(const RealtimeTranscriptionUpdate &) const = default;
};

} // namespace sonavra
