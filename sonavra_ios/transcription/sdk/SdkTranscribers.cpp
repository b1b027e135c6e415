#include "transcription/sdk/SdkTranscribers.h"
#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "foundation/async/RunOn.h"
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

QCoro::Task<void> runRealtime(SdkEngine *engine, Model model, Channel<Samples> input, TranscriptionConfig config,
                              Emitter emitter)
{
    try {
        SdkEngine::StreamSession stream = co_await engine->makeStreamSession(model, config.language);
        std::shared_ptr<speechsdk::StreamingSession> session = stream.session;
        // A passing re-decode is moot once the input has ended (the final decode follows) or
        // nobody listens any more.
        const speechsdk::AbortCheck moot = [input, output = emitter.output] { return input.isEnded() || output.isEnded(); };
        while (!emitter.output.isEnded()) {
            std::optional<Samples> buffer = co_await input.next();
            if (emitter.output.isEnded())
                break;
            // Whatever arrived while the last decode ran goes in at once, so the next re-decode
            // takes the newest audio instead of queueing one decode per buffer.
            std::vector<Samples> batch;
            if (buffer) {
                batch.push_back(std::move(*buffer));
                while (std::optional<Samples> more = input.tryNext())
                    batch.push_back(std::move(*more));
            }
            if (!buffer || input.isDrained()) {
                auto job = [session, batch = std::move(batch)] {
                    session->append(batch, [] { return true; });
                    return session->finish();
                };
                const speechsdk::StreamResult last = co_await runOn(stream.worker, std::move(job));
                co_await emitter.publish(last);
                break;
            }
            auto job = [session, batch = std::move(batch), moot] { return session->append(batch, moot); };
            const std::optional<speechsdk::StreamResult> result = co_await runOn(stream.worker, std::move(job));
            if (result)
                co_await emitter.publish(*result);
        }
        emitter.output.finish();
    } catch (...) {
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
{
}

Channel<RealtimeSegment> SdkRealtimeTranscriber::transcribe(const Model &model, Channel<Samples> samples,
                                                                 TranscriptionConfig config)
{
    Channel<RealtimeSegment> output;
    Emitter emitter{output, m_vocabulary, config.vocabulary, {}};
    detach(runRealtime(m_engine, model, samples, config, emitter), QStringLiteral("on-device realtime transcription"));
    return output;
}

} // namespace sonavra
