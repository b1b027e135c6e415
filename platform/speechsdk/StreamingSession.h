#pragma once

#include "platform/speechsdk/SpeechSdk.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sonavra::speechsdk {

struct StreamingOptions
{
    DecodingOptions decoding; // decodes that confirm a window's words (a pause, a full window, the end)
    // The re-decodes in between, whose words may still change; none: the same as `decoding`.
    std::optional<DecodingOptions> partialDecoding;
    float transcribeInterval = 0.3f; // s of new audio between re-decodes
    int compressionCheckWindow = 20; // tokens
    // Voice-triggered mode: audio quieter than silenceThreshold (relative to the loudest so far)
    // triggers no re-decode; after confirmAfterSilence s of it the hypothesis is confirmed, and
    // after resetAfterSilence s the window starts afresh behind it.
    float silenceThreshold = kDefaultSilenceThreshold;
    float confirmAfterSilence = 1.0f; // s
    float resetAfterSilence = 2.0f;   // s
    bool useGlobalTimeline = true;
    bool disableTimestampTokens = false;
    float maxWindow = 28.0f; // s; a longer window is confirmed and restarted, input ended or not
    // Passing re-decodes wait while the decodes so far have cost more than this many processors'
    // worth of time per second of audio heard, so live text never takes the machine over; 0: no
    // limit. The decodes that confirm words always run and count towards it.
    float decodeShare = 0.0f;
    // The processor time this process has used (s); none: read from the kernel.
    std::function<double()> processorTime;
    // A steady clock (s); none: the system's. Live audio arrives in real time, so a passing
    // re-decode that runs until the window must be full by now is abandoned: the window's
    // confirmation is due and would otherwise wait behind it.
    std::function<double()> clock;
};

struct StreamResult
{
    std::string confirmedText;             // everything confirmed so far
    std::optional<std::string> hypothesis; // the unconfirmed rest of the latest decode
};

// Whether a decode only refreshes the hypothesis or settles the window's words for good.
enum class DecodePass { partial, confirming };

// Streaming by re-decoding: the growing window is decoded again every transcribeInterval of new
// audio, the words two consecutive decodes agree on are confirmed, the rest is the hypothesis.
// Not thread-safe; decode runs inside append() and finish().
class StreamingSession
{
public:
    // Decodes a window; it may stop early when abort answers true (throwing SdkAborted).
    using Decoder = std::function<std::string(const std::vector<float> &window, DecodePass pass, const AbortCheck &abort)>;

    StreamingSession(Decoder decoder, StreamingOptions options);

    // A result when a re-decode was due, else none.
    std::optional<StreamResult> append(const float *samples, size_t count);
    // The buffers that arrived while the last decode ran, in order: pauses and full windows are
    // confirmed where they fall, then at most one re-decode runs, over the newest audio, so
    // re-decodes never queue behind each other. Once moot answers true (the input has ended and
    // finish() follows, or nobody listens) no decode starts and a running one is abandoned; the
    // audio stays in the window.
    std::optional<StreamResult> append(const std::vector<std::vector<float>> &buffers, const AbortCheck &moot = {});
    // Decodes what is left and confirms all of it; no decode when the last one already heard
    // every word and confirmed them all.
    StreamResult finish();

    // Processor time all decodes have taken so far (s).
    double decodeCost() const { return m_decodeCost; }

    static std::vector<std::string> words(const std::string &text);
    static std::string join(const std::vector<std::string> &words);

private:
    enum class Due { nothing, partial, confirm };

    // Takes one buffer; confirms the window where a long pause or its length demands it.
    std::optional<StreamResult> take(const float *samples, size_t count, const AbortCheck &moot);
    // What the audio taken so far asks for.
    Due due() const;
    std::optional<StreamResult> decodeDue(const AbortCheck &moot);
    // None when moot before or during the decode, which then changes nothing.
    std::optional<StreamResult> tryDecode(bool confirmAll, const AbortCheck &moot);
    StreamResult decodeWindow(bool confirmAll, const AbortCheck &abort = {});
    void commitWindow();
    bool withinShare() const;
    double processorSeconds() const;
    double now() const;

    Decoder m_decoder;
    StreamingOptions m_options;
    std::vector<float> m_window;
    size_t m_newSinceDecode = 0;    // samples
    size_t m_trailingSilence = 0;   // samples
    float m_loudest = 0;
    bool m_voiceInWindow = false;
    size_t m_heard = 0;         // samples of the whole session
    double m_decodeCost = 0;    // processor seconds of every decode so far
    std::vector<std::string> m_confirmedBefore; // words of earlier windows
    std::vector<std::string> m_confirmed;       // confirmed words of this window
    std::vector<std::string> m_previous;        // the last decode of this window
};

} // namespace sonavra::speechsdk
