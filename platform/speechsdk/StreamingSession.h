#pragma once

#include "platform/speechsdk/SpeechSdk.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sonavra::speechsdk {

struct StreamingOptions
{
    DecodingOptions decoding; // decodes that confirm a window's words (a pause, a full window, the end)
    // The re-decodes in between, whose words may still change; none: the same as `decoding`.
    std::optional<DecodingOptions> partialDecoding;
    // finish()'s decodes, which the user waits for; none: the same as `decoding`.
    std::optional<DecodingOptions> closingDecoding;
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
    // The processor time decodes have used (s), read before and after each; none: the decoding
    // thread's and its workers' (decodeThreads::processorSeconds).
    std::function<double()> processorTime;
    // A steady clock (s); none: the system's. Live audio arrives in real time, so a passing
    // re-decode that runs until the window must be full by now is abandoned, and one that the
    // last one's pace says would still run then is not started: the window's confirmation is
    // due and would otherwise wait behind it (an encode, once begun, cannot be stopped).
    std::function<double()> clock;
};

struct StreamResult
{
    std::string confirmedText;             // everything confirmed so far
    std::optional<std::string> hypothesis; // the unconfirmed rest of the latest decode
};

// Whether a decode only refreshes the hypothesis or settles the window's words for good; the
// closing decodes are finish()'s, which the user waits for.
enum class DecodePass { partial, confirming, closing };

// Streaming by re-decoding: the growing window is decoded again every transcribeInterval of new
// audio, the words two consecutive decodes agree on are confirmed, the rest is the hypothesis.
// Decodes run inside append() and finish(). append() is called from one thread at a time;
// finish() may be called from another thread while an append() still runs: a decode of that
// append() which the end makes moot is then left behind (its result dropped), and one that
// settles a full window is waited for, while finish() decodes the audio after it beside it.
class StreamingSession
{
public:
    // Decodes a window (a copy the decoder may pad in place); it may stop early when abort
    // answers true (throwing SdkAborted). It may be called from two threads at once, with the
    // closing pass on one of them.
    using Decoder = std::function<std::string(std::vector<float> window, DecodePass pass, const AbortCheck &abort)>;

    StreamingSession(Decoder decoder, StreamingOptions options);

    // A result when a re-decode was due, else none.
    std::optional<StreamResult> append(const float *samples, size_t count);
    // The buffers that arrived while the last decode ran, in order: pauses and full windows are
    // confirmed where they fall, then at most one re-decode runs, over the newest audio, so
    // re-decodes never queue behind each other. Once moot answers true (the input has ended and
    // finish() follows, or nobody listens) no decode starts and a running one is abandoned; the
    // audio stays in the window.
    std::optional<StreamResult> append(const std::vector<std::vector<float>> &buffers, const AbortCheck &moot = {});
    // Queues a buffer for the next append() or finish(), which take queued buffers first; any
    // thread, at any time, without waiting for a decode.
    void post(std::vector<float> buffer);
    // Takes the last buffers, decodes what is left and confirms all of it; no decode when the
    // last one already heard every word and confirmed them all. Later append() calls do nothing.
    StreamResult finish(const std::vector<std::vector<float>> &last = {});

    // Processor time all decodes have taken so far (s).
    double decodeCost() const;

    static std::vector<std::string> words(const std::string &text);
    static std::string join(const std::vector<std::string> &words);

private:
    enum class Due { nothing, partial, confirm };
    using Lock = std::unique_lock<std::mutex>;

    // Takes the queued buffers in order; none once finish() took over (m_ending).
    std::optional<StreamResult> drain(Lock &lock, const AbortCheck &moot, bool closing);
    // Takes one buffer; confirms the window where a long pause or its length demands it.
    std::optional<StreamResult> take(Lock &lock, const std::vector<float> &samples, const AbortCheck &moot,
                                     bool closing);
    // What the audio taken so far asks for.
    Due due() const;
    std::optional<StreamResult> decodeDue(Lock &lock, const AbortCheck &moot);
    // None when moot before or during the decode, which then changes nothing.
    std::optional<StreamResult> tryDecode(Lock &lock, bool confirmAll, const AbortCheck &moot);
    // Decodes a copy of the window with the lock released. A decode of append() is dropped
    // (SdkAborted) when finish() began meanwhile, unless it settles a full window (fullWindow),
    // which finish() waits for instead.
    StreamResult decodeWindow(Lock &lock, DecodePass pass, const AbortCheck &abort = {}, bool fullWindow = false);
    // The end's decode of the audio after a full window that append() still settles: the words
    // it heard (none in silence), or none when that audio is more than a window.
    std::optional<std::vector<std::string>> decodeBesideSettle(Lock &lock);
    void commitWindow();
    bool withinShare() const;
    double processorSeconds() const;
    double now() const;

    Decoder m_decoder;
    StreamingOptions m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_fullWindowSettled;
    std::deque<std::vector<float>> m_queue; // taken neither by append() nor by finish() yet
    std::atomic<bool> m_ending{false};      // finish() began
    bool m_fullWindowDecoding = false;      // append() settles a full window, with the lock released
    std::vector<float> m_window;
    size_t m_newSinceDecode = 0;  // samples
    size_t m_trailingSilence = 0; // samples
    float m_loudest = 0;
    bool m_voiceInWindow = false;
    size_t m_heard = 0;                         // samples of the whole session
    double m_decodeCost = 0;                    // processor seconds of every decode so far
    double m_passingPace = 0;                   // clock s per window s of the latest passing decode
    std::vector<std::string> m_confirmedBefore; // words of earlier windows
    std::vector<std::string> m_confirmed;       // confirmed words of this window
    std::vector<std::string> m_previous;        // the last decode of this window
};

} // namespace sonavra::speechsdk
