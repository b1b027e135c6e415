#pragma once

#include "foundation/Cancellation.h"
#include "foundation/async/Channel.h"
#include "foundation/async/Clock.h"
#include "transcription/TranscriptionRequest.h"
#include "transcription/Transcribing.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace sonavra {

// Streaming recognition beside a take whose mode asks for live text. The recorder feeds it every
// captured buffer; the screen reads updates(); at the end of the take finishAudio() gives the
// transcript, or none when the stream failed or took too long (the recorded file is then
// transcribed in batch).
class RealtimeTranscriptionSession
{
public:
    static constexpr std::chrono::milliseconds finishTimeout{5000};

    // None unless the mode has realtime output and the voice model streams.
    static std::unique_ptr<RealtimeTranscriptionSession> start(const TranscriptionRequest &request,
                                                               std::shared_ptr<RealtimeTranscribing> transcriber,
                                                               Clock *timing = &Clock::system());
    ~RealtimeTranscriptionSession();

    Channel<RealtimeTranscriptionUpdate> updates() const { return m_state->updates; }
    void feed(Samples samples);
    QCoro::Task<std::optional<Transcript>> finishAudio();
    void cancel();

private:
    // Everything the running tasks touch; shared with them so they can outlive the session.
    struct State
    {
        std::shared_ptr<RealtimeTranscribing> transcriber;
        Clock *timing = nullptr;
        Channel<RealtimeTranscriptionUpdate> updates;
        Channel<Samples> audio;
        Channel<std::optional<Transcript>> outcome; // the loop's transcript, or none at the time-out
        CancelToken loopCancel;
        std::atomic<qint64> fedSampleCount{0};
    };

    explicit RealtimeTranscriptionSession(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    static QCoro::Task<void> runLoop(std::shared_ptr<State> state, Model model, TranscriptionConfig config);
    static QCoro::Task<Transcript> startRealtimeLoop(std::shared_ptr<State> state, Model model,
                                                     TranscriptionConfig config);
    static QCoro::Task<void> runTimeout(std::shared_ptr<State> state, CancelToken stop);

    std::shared_ptr<State> m_state;
};

} // namespace sonavra
