/*
 * Turns what a whisper.cpp context holds after a decode into text and timed entries. readDecoded
 * copies everything out first, so the later steps work on plain data. collectSegments or
 * collectWords then builds the result, both passing over what keepSegment rejects, and
 * dropPastAudio removes entries that begin beyond the real audio. Times stay in 10 ms units until
 * the collecting step makes them seconds.
 */
#include "transcription/whisper/WhisperCollect.h"

#include "foundation/Log.h"

#include <whisper.h>

#include <algorithm>

namespace sonavra::whisper {

namespace {
constexpr float kNoSpeechThreshold = 0.6f;
constexpr double kMinMeanLogProbability = -1.0;
constexpr double kPastEndTolerance = 0.01; // s

float seconds(int64_t centiseconds)
{
    return float(centiseconds) / 100.0f;
}
} // namespace

// The strings belong to the context and the next decode replaces them, hence the copies. A null
// text leaves the optional empty, which makes keepSegment drop the segment.
Decoded readDecoded(whisper_context *context)
{
    Decoded decoded;
    decoded.eot = whisper_token_eot(context);
    const int count = whisper_full_n_segments(context);
    decoded.segments.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        DecodedSegment segment;
        if (const char *text = whisper_full_get_segment_text(context, i))
            segment.text = QByteArray(text);
        segment.noSpeechProbability = whisper_full_get_segment_no_speech_prob(context, i);
        segment.t0 = whisper_full_get_segment_t0(context, i);
        segment.t1 = whisper_full_get_segment_t1(context, i);
        const int tokens = whisper_full_n_tokens(context, i);
        for (int j = 0; j < tokens; ++j) {
            const whisper_token_data data = whisper_full_get_token_data(context, i, j);
            DecodedToken token;
            token.id = data.id;
            token.plog = data.plog;
            token.t0 = data.t0;
            token.t1 = data.t1;
            token.tDtw = data.t_dtw;
            if (const char *bytes = whisper_token_to_str(context, data.id))
                token.bytes = QByteArray(bytes);
            segment.tokens.push_back(std::move(token));
        }
        decoded.segments.push_back(std::move(segment));
    }
    return decoded;
}

bool keepSegment(const DecodedSegment &segment)
{
    if (!segment.text)
        return false;
    // Both tests must speak against a segment. At a no-speech probability of 0.8, token values of
    // -0.5 and -0.9 average -0.7 and it stays; -1.5 and -0.9 average -1.2 and it goes. Without
    // tokens there is no mean to judge, so it is kept.
    if (segment.noSpeechProbability > kNoSpeechThreshold && !segment.tokens.empty()) {
        double sum = 0;
        for (const DecodedToken &token : segment.tokens)
            sum += token.plog;
        if (sum / double(segment.tokens.size()) < kMinMeanLogProbability)
            return false;
    }
    return true;
}

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

Collected collectSegments(const Decoded &decoded)
{
    Collected out;
    for (const DecodedSegment &segment : decoded.segments) {
        if (!keepSegment(segment))
            continue;
        const QString raw = QString::fromUtf8(*segment.text);
        // The running text keeps the raw spacing, since a segment's leading space is what parts it
        // from the one before; only the entries are trimmed.
        out.text += raw;
        out.segments.append(RecordingSegment{trimSpaces(raw), seconds(segment.t0), seconds(segment.t1), {}, {}});
    }
    return out;
}

Collected collectWords(const Decoded &decoded)
{
    struct PendingWord
    {
        // Joined as bytes and converted once the word is complete, because one UTF-8 character may
        // be split across tokens.
        QByteArray bytes;
        float start = 0; // s
        float end = 0;   // s
    };
    Collected out;
    for (const DecodedSegment &segment : decoded.segments) {
        if (!keepSegment(segment))
            continue;
        out.text += QString::fromUtf8(*segment.text);
        std::vector<PendingWord> words;
        for (const DecodedToken &token : segment.tokens) {
            if (token.id >= decoded.eot || !token.bytes)
                continue;
            const float end = seconds(token.tDtw >= 0 ? token.tDtw : token.t1);
            const QByteArray &bytes = *token.bytes;
            // A leading space opens a new word, anything else extends the last: " hel", "lo", "
            // you" give "hello" and "you". A segment's first token opens a word even without the
            // space.
            if (!words.empty() && (bytes.isEmpty() || bytes.front() != ' ')) {
                words.back().bytes += bytes;
                words.back().end = end;
            } else {
                // A DTW time may lie before the token's own t0: with t0 120 and tDtw 110 the word
                // starts and ends at 1.1 s instead of starting after its end.
                words.push_back(PendingWord{bytes, std::min(end, seconds(token.t0)), end});
            }
        }
        for (const PendingWord &word : words)
            out.segments.append(
                RecordingSegment{trimSpaces(QString::fromUtf8(word.bytes)), word.start, word.end, {}, {}});
    }
    return out;
}

Collected dropPastAudio(Collected collected, double audioSeconds)
{
    QList<RecordingSegment> kept;
    for (const RecordingSegment &entry : collected.segments)
        if (double(entry.start) < audioSeconds + kPastEndTolerance)
            kept.append(entry);
    const qsizetype dropped = collected.segments.size() - kept.size();
    // Untouched results keep their original text. Otherwise the text is rebuilt from the trimmed
    // entries, so it no longer mentions what was dropped.
    if (dropped == 0)
        return collected;
    Log::info(QStringLiteral("Filtered ") + QString::number(dropped)
              + QStringLiteral(" segment(s) starting past audio end"));
    QStringList texts;
    for (const RecordingSegment &entry : kept)
        texts.append(entry.text);
    return Collected{texts.join(QLatin1Char(' ')), kept};
}

} // namespace sonavra::whisper
