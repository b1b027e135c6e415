#pragma once

#include "foundation/records/Recording.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct whisper_context;

namespace sonavra::whisper {

// What one decode produced, read out of the whisper.cpp context so the rules below can be
// applied (and tested) without one.
struct DecodedToken
{
    int32_t id = 0;
    std::optional<QByteArray> bytes; // none when the vocabulary has no text for it
    float plog = 0;
    int64_t t0 = 0;    // 10 ms units
    int64_t t1 = 0;    // 10 ms units
    int64_t tDtw = -1; // 10 ms units; negative when DTW did not run
};

struct DecodedSegment
{
    std::optional<QByteArray> text; // raw UTF-8 as decoded, untrimmed
    float noSpeechProbability = 0;
    int64_t t0 = 0; // 10 ms units
    int64_t t1 = 0; // 10 ms units
    std::vector<DecodedToken> tokens;
};

struct Decoded
{
    std::vector<DecodedSegment> segments;
    int32_t eot = 0; // token ids at or above this one are special
};

struct Collected
{
    QString text;
    QList<RecordingSegment> segments;
};

Decoded readDecoded(whisper_context *context);

// A segment whisper.cpp thinks is silence is kept only when its tokens are confident enough.
bool keepSegment(const DecodedSegment &segment);
Collected collectSegments(const Decoded &decoded);
Collected collectWords(const Decoded &decoded);
// Drops entries that start after the audio ends (they come from the zero padding);
// audioSeconds is the unpadded length.
Collected dropPastAudio(Collected collected, double audioSeconds);

QString trimSpaces(const QString &text); // U+0020 only, both ends

} // namespace sonavra::whisper
