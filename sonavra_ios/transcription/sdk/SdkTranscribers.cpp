#include "transcription/sdk/SdkTranscribers.h"
#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "foundation/async/RunOn.h"
#include "platform/speechsdk/DecodeThreads.h"
#include "transcription/sdk/SdkEngine.h"

namespace sonavra {

namespace {

RealtimeSegment liveSegment(QString text, bool isFinal)
{
    RealtimeSegment segment{std::move(text), isFinal, std::nullopt, std::nullopt, std::nullopt};
    segment.isCumulative = isFinal;
    return segment;
}

struct Emitter
{
    Channel<RealtimeSegment> output;
    std::shared_ptr<VocabularyCorrecting> vocabulary;
    QStringList words;
    QString lastConfirmed;

    QCoro::Task<void> publish(const speechsdk::StreamResult &result)
    {
        const QString confirmed = QString::fromStdString(result.confirmedText);
        if (!confirmed.isEmpty() && confirmed != lastConfirmed) {
            QString corrected = confirmed;
            if (vocabulary && !words.isEmpty())
                corrected = (co_await vocabulary->applyVocabulary(confirmed, {}, words)).text;
            output.yield(liveSegment(corrected, true));
            lastConfirmed = confirmed;
        }
        if (result.hypothesis && !result.hypothesis->empty())
            output.yield(liveSegment(QString::fromStdString(*result.hypothesis), false));
    }
};

// Runs a call of a live take's session on the worker of the decode lane it decodes on, the
// thread named after the lane so that each lane's decodes count their own processor time.
template <typename Call>
auto onLane(const SdkEngine::StreamSession &stream, speechsdk::DecodeLane lane, Call call)
{
    const bool aside = lane == speechsdk::DecodeLane::aside;
    auto job = [name = aside ? SdkEngine::kClosingThreadName : SdkEngine::kWorkerThreadName,
                call = std::move(call)]() mutable {
        speechsdk::decodeThreads::nameCallingThread(name);
        return call();
    };
    return runOn(aside ? stream.closingWorker : stream.worker, std::move(job));
}

// A result for the screen; the last one is the end's, after which nothing is published.
struct Outcome
{
    speechsdk::StreamResult result;
    bool last = false;
};

// The passing decodes of one live take. The audio goes into the session's queue as it comes;
// one decode at a time runs on the engine's worker and takes everything queued since the last.
// All members but the session are used on the thread that runs the take.
struct LiveDecodes
{
    SdkEngine::StreamSession stream;
    speechsdk::AbortCheck moot;
    Channel<bool> wake;        // a buffer was queued
    Channel<Outcome> outcomes; // in the order they are to be published
    bool ended = false;        // the end's decode has begun: what a passing decode says is old
    bool failed = false;
};

QCoro::Task<void> runPassingDecodes(std::shared_ptr<LiveDecodes> live)
{
    try {
        while (co_await live->wake.next()) {
            while (live->wake.tryNext()) {
            }
            if (live->ended)
                break;
            auto append = [session = live->stream.session, moot = live->moot] { return session->append({}, moot); };
            const std::optional<speechsdk::StreamResult> result = co_await onLane(
                live->stream, speechsdk::DecodeLane::main, std::move(append));
            if (result && !live->ended)
                live->outcomes.yield(Outcome{*result, false});
        }
    } catch (...) {
        live->failed = true;
        live->outcomes.fail(std::current_exception());
    }
}

QCoro::Task<void> publishOutcomes(Channel<Outcome> outcomes, Emitter emitter)
{
    while (std::optional<Outcome> outcome = co_await outcomes.next()) {
        co_await emitter.publish(outcome->result);
        if (outcome->last)
            break;
    }
}

QCoro::Task<void> runRealtime(SdkEngine *engine, Model model, Channel<Samples> input, TranscriptionConfig config,
                              Emitter emitter)
{
    auto live = std::make_shared<LiveDecodes>();
    try {
        live->stream = co_await engine->makeStreamSession(model, config.language);
        // A passing re-decode is moot once the input has ended (the end's decode follows) or
        // nobody listens any more.
        live->moot = [input, output = emitter.output] { return input.isEnded() || output.isEnded(); };
        const std::shared_ptr<speechsdk::StreamingSession> session = live->stream.session;
        QCoro::Task<void> publishing = publishOutcomes(live->outcomes, emitter);
        // It ends once its last decode does, which may be after the take's end: nobody waits for it.
        detach(runPassingDecodes(live), QStringLiteral("on-device realtime passing decodes"));

        while (!emitter.output.isEnded() && !live->failed) {
            std::optional<Samples> buffer = co_await input.next();
            if (!buffer)
                break;
            session->post(std::move(*buffer));
            live->wake.yield(true);
        }
        const bool closing = !emitter.output.isEnded() && !live->failed;
        live->ended = true;
        live->wake.finish();
        if (closing) {
            // On the model's aside lane: a passing decode still encoding on the main one is left
            // to finish (its result dropped) instead of waited for.
            auto finish = [session] { return session->finish(); };
            const speechsdk::StreamResult last = co_await onLane(live->stream, speechsdk::DecodeLane::aside,
                                                                 std::move(finish));
            live->outcomes.yield(Outcome{last, true});
        }
        live->outcomes.finish();
        co_await publishing;
        emitter.output.finish();
    } catch (...) {
        live->ended = true;
        live->wake.finish();
        live->outcomes.finish();
        emitter.output.fail(std::current_exception());
    }
}

} // namespace

SdkBatchTranscriber::SdkBatchTranscriber(SdkEngine *engine) : m_engine(engine ? engine : &SdkEngine::shared()) {}

QCoro::Task<void> SdkBatchTranscriber::prewarm(const Model &model, CancelToken cancel)
{
    co_await m_engine->prepareCache(model, cancel);
}

QCoro::Task<void> SdkBatchTranscriber::prepareForTranscription(const Model &model, bool)
{
    try {
        co_await m_engine->load(model);
    } catch (const std::exception &error) {
        Log::info(QStringLiteral("Sdk model preparation failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<Transcript> SdkBatchTranscriber::transcribe(const Model &model, Samples samples, TranscriptionConfig,
                                                        CancelToken cancel)
{
    co_await m_engine->load(model);
    SdkEngine::Result result = co_await m_engine->transcribe(model, std::move(samples), false, cancel);
    Transcript transcript;
    transcript.text = result.text;
    transcript.segments = result.segments;
    co_return transcript;
}

SdkRealtimeTranscriber::SdkRealtimeTranscriber(SdkEngine *engine, std::shared_ptr<VocabularyCorrecting> vocabulary)
    : m_engine(engine ? engine : &SdkEngine::shared()), m_vocabulary(std::move(vocabulary))
{}

Channel<RealtimeSegment> SdkRealtimeTranscriber::transcribe(const Model &model, Channel<Samples> samples,
                                                            TranscriptionConfig config)
{
    Channel<RealtimeSegment> output;
    Emitter emitter{output, m_vocabulary, config.vocabulary, {}};
    detach(runRealtime(m_engine, model, samples, config, emitter), QStringLiteral("on-device realtime transcription"));
    return output;
}

} // namespace sonavra
