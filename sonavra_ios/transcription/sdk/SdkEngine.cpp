/*
 * Loads a speech model and uses it to decode whole recordings or to open live sessions. The
 * coroutines keep the current model, its pipeline and the pending load, while the heavy work is
 * queued on a pool of one thread. A newer load cancels the pending one, and finishLoad() alone
 * installs a result. transcribe() expects its model to be loaded already, whereas
 * makeStreamSession() loads it first. A second pool is handed to live sessions, and unload()
 * drains it before the models are released.
 */
#include "transcription/sdk/SdkEngine.h"

#include "foundation/Log.h"
#include "foundation/records/Language.h"
#include "foundation/Vault.h"
#include "foundation/Cancellation.h"
#include "platform/crash/CrashReporter.h"
#include "platform/speechsdk/DecodeThreads.h"
#include "foundation/async/RunOn.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionThreads.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace sonavra {

namespace {

// The speech layer's failures in the terms of the transcribers.
[[noreturn]] void rethrowMapped(std::exception_ptr error)
{
    // An exception that matches neither handler, such as a CancelledError thrown by a job, leaves
    // this function unchanged.
    try {
        std::rethrow_exception(error);
    } catch (const speechsdk::SdkAborted &) {
        throw CancelledError();
    } catch (const speechsdk::SdkError &e) {
        Log::info(QStringLiteral("Speech layer: ") + QString::fromStdString(e.what()));
        throw TranscriptionError(e.kind() == speechsdk::SdkError::Kind::decodeFailed
                                     ? TranscriptionError::unknown
                                     : TranscriptionError::modelUnavailable);
    }
}

} // namespace

SdkEngine::SdkEngine(std::optional<int> threads) : m_threads(threads)
{
    // A single thread turns the pool into a queue, so loads, decodes and unloads do not overlap.
    // The negative expiry keeps that thread alive between jobs.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    m_closingWorker.setMaxThreadCount(1);
    m_closingWorker.setExpiryTimeout(-1);
}

SdkEngine::~SdkEngine()
{
    // The load job looks at its token only after loadModels() has returned, so cancelling does not
    // cut the wait below short in the middle of a load.
    if (m_loadTask)
        m_loadTask->cancel.cancel();
    // Both pools must be empty before the members go, because a queued unload job holds a pointer
    // to the closing pool.
    m_closingWorker.waitForDone();
    m_worker.waitForDone();
}

SdkEngine &SdkEngine::shared()
{
    static SdkEngine *engine = [] {
        auto *made = new SdkEngine; // lives for the whole process
        // The engine is never deleted, so its destructor does not run. Qt calls this routine when
        // the application object is destroyed, and the waiting happens there instead.
        qAddPostRoutine([] { shared().abandonWorkAtQuit(); });
        return made;
    }();
    return *engine;
}

void SdkEngine::abandonWorkAtQuit()
{
    if (m_loadTask)
        m_loadTask->cancel.cancel();
    // This comes before the waits, which would otherwise last as long as the decodes still
    // running.
    if (m_speechPipeline)
        m_speechPipeline->abandonDecodes();
    m_closingWorker.waitForDone();
    m_worker.waitForDone();
}

QString SdkEngine::accessKey()
{
    return qEnvironmentVariable("SONAVRA_SPEECH_SDK_KEY");
}

std::optional<QString> SdkEngine::currentModelID() const
{
    return m_currentModel ? std::optional<QString>(m_currentModel->id) : std::nullopt;
}

speechsdk::PipelineConfig SdkEngine::pipelineConfig(const Model &model) const
{
    speechsdk::PipelineConfig config;
    const QString folder = model.localURL().value_or(QString());
    config.modelName = model.id.toStdString();
    config.modelFolder = QFile::encodeName(folder).toStdString();
    config.tokenizerFolder = config.modelFolder;
    config.compute = speechsdk::ComputeOptions{speechsdk::ComputeUnits::cpuOnly,
                                               speechsdk::ComputeUnits::cpuAndNeuralEngine,
                                               speechsdk::ComputeUnits::cpuOnly};
    // The fixed count is captured by value and not through this, so the callback touches no engine
    // state when it is called from another thread.
    config.threads = [fixed = m_threads]() -> std::optional<int> {
        if (fixed)
            return fixed;
        return storedTranscriptionThreads(); // read again for every decode
    };
    return config;
}

QCoro::Task<void> SdkEngine::ensureSdkInitialized()
{
    if (m_sdkInitialized)
        co_return;
    speechsdk::SdkConfig config;
    config.apiKey = accessKey().toStdString(); // not needed to decode on the device; never logged
    config.usageDataOptOut = true;
    speechsdk::initialize(config);
    // Set only after initialize() has returned: if that throws, the flag stays false and the next
    // load tries again.
    m_sdkInitialized = true;
    // Only what this process knows already: a load runs on the window's thread, which must not
    // wait for the keyring.
    crash::CrashReporter::shared().addBreadcrumb(
        QStringLiteral("sdk.initialization"),
        QStringLiteral("device_id: ") + Vault::knownDeviceIdentifier().value_or(QStringLiteral("unknown")));
    co_return;
}

QCoro::Task<void> SdkEngine::load(Model model)
{
    if (model.engine != EngineType::sdk)
        throw TranscriptionError(TranscriptionError::unsupportedModel);
    if (m_currentModel && m_currentModel->id == model.id && m_speechPipeline)
        co_return;
    // A second request for the model being loaded waits for the same job instead of starting
    // another. The local shared_ptr is needed because finishLoad() may clear m_loadTask while this
    // coroutine is suspended.
    if (m_loadTask && m_loadingModelID == model.id) {
        std::shared_ptr<LoadTask> joined = m_loadTask;
        LoadOutcome outcome = co_await joined->future;
        if (outcome.error && !isCancellation(outcome.error)) {
            // The joined load failed, but another one may have installed the model in the
            // meantime, and then the failure no longer matters to this caller.
            if (m_currentModel && m_currentModel->id == model.id && m_speechPipeline)
                co_return;
            rethrowMapped(outcome.error);
        }
        co_return;
    }
    // This only flags the earlier job. The worker still has to get through it before the job
    // queued below can start.
    if (m_loadTask)
        m_loadTask->cancel.cancel();

    const QString folder = model.localURL().value_or(QString());
    if (folder.isEmpty() || !QDir(folder).exists())
        throw TranscriptionError(TranscriptionError::modelUnavailable);
    co_await ensureSdkInitialized();

    auto task = std::make_shared<LoadTask>();
    const speechsdk::PipelineConfig config = pipelineConfig(model);
    const CancelToken cancel = task->cancel;
    ++m_pipelinesCreated;
    task->future = QtConcurrent::run(&m_worker, [config, cancel] {
        // A failure travels inside the outcome, so each coroutine waiting on the future, whether
        // it started, joined or cancelled the load, can examine the same error.
        LoadOutcome outcome;
        try {
            std::shared_ptr<speechsdk::SpeechPipeline> pipeline = speechsdk::SpeechPipeline::create(config);
            pipeline->prewarmModels();
            pipeline->loadModels();
            // A load cancelled by now ends as an error, and its pipeline is dropped instead of
            // being handed over.
            if (cancel.isCancelled())
                throw CancelledError();
            outcome.pipeline = std::move(pipeline);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    // Recorded before this coroutine waits on the future, so that a load() arriving in the
    // meantime can find the task and join or cancel it.
    m_loadTask = task;
    m_loadingModelID = model.id;
    co_await finishLoad(task, model.id, model);
}

QCoro::Task<void> SdkEngine::finishLoad(std::shared_ptr<LoadTask> task, QString modelID, Model model)
{
    LoadOutcome outcome = co_await task->future;
    // Another load may have taken the slot during the wait. Only the task that still holds it may
    // clear it, or the newer load could no longer be joined or cancelled.
    const bool current = m_loadTask == task;
    // Cancellation can arrive after the job's own check. Turning it into an error here keeps an
    // unwanted model from being installed.
    if (!outcome.error && task->cancel.isCancelled())
        outcome.error = std::make_exception_ptr(CancelledError());
    if (current) {
        m_loadTask.reset();
        m_loadingModelID.reset();
    }
    if (!outcome.error) {
        // Until this point the previous pipeline stayed in place and could still serve
        // transcribe().
        m_speechPipeline = std::move(outcome.pipeline);
        m_currentModel = model;
        co_return;
    }
    if (isCancellation(outcome.error))
        co_return; // the load that replaced this one carries on
    Log::write(QStringLiteral("Sdk model load failed: ") + describeError(outcome.error));
    // A real failure also discards the model loaded before, so transcribe() refuses to work until
    // a load succeeds.
    m_speechPipeline.reset();
    m_currentModel.reset();
    Q_UNUSED(modelID);
    rethrowMapped(outcome.error);
}

QCoro::Task<void> SdkEngine::cancelLoad()
{
    if (!m_loadTask)
        co_return;
    std::shared_ptr<LoadTask> task = m_loadTask;
    task->cancel.cancel();
    // Returns only when the job has ended, so the worker is finished with that load. A failure is
    // logged and not thrown, since the caller no longer wants the model.
    LoadOutcome outcome = co_await task->future;
    if (outcome.error && !isCancellation(outcome.error))
        Log::write(QStringLiteral("Sdk model load cancellation failed: ") + describeError(outcome.error));
    // finishLoad() waits on the same future and may have cleared the slot already, or a new load
    // may have filled it. The comparison leaves a newer task alone.
    if (m_loadTask == task) {
        m_loadTask.reset();
        m_loadingModelID.reset();
    }
}

QCoro::Task<void> SdkEngine::unload()
{
    // The pending load goes first, so that it cannot install its pipeline after the unload.
    co_await cancelLoad();
    // The pipeline is taken out of the member before the coroutine suspends, so a transcribe()
    // called during the unload is refused.
    if (std::shared_ptr<speechsdk::SpeechPipeline> pipeline = std::exchange(m_speechPipeline, nullptr)) {
        // The end of a live take may still decode on the model's aside lane.
        auto job = [pipeline, closing = &m_closingWorker] {
            // This blocks the worker thread and not the caller. Work on the closing pool must
            // therefore not wait for the worker, or the two would deadlock.
            closing->waitForDone();
            pipeline->unloadModels();
        };
        co_await runOn(&m_worker, std::move(job));
    }
    m_currentModel.reset();
}

QCoro::Task<void> SdkEngine::prepareCache(Model model, CancelToken cancel)
{
    if (model.engine != EngineType::sdk)
        throw TranscriptionError(TranscriptionError::unsupportedModel);
    if (cancel.isCancelled())
        throw CancelledError();
    const QString folder = model.localURL().value_or(QString());
    if (folder.isEmpty() || !QDir(folder).exists())
        throw TranscriptionError(TranscriptionError::modelUnavailable);
    co_await ensureSdkInitialized();
    const speechsdk::PipelineConfig config = pipelineConfig(model);
    auto job = [config] {
        // A separate pipeline is loaded and released again, leaving m_speechPipeline and
        // m_currentModel as they were. The token is tested only before and after this job, so a
        // cancelled call still waits for it to end.
        std::unique_ptr<speechsdk::SpeechPipeline> pipeline = speechsdk::SpeechPipeline::create(config);
        pipeline->prewarmModels();
        pipeline->loadModels();
        pipeline->unloadModels();
    };
    try {
        co_await runOn(&m_worker, std::move(job));
    } catch (...) {
        rethrowMapped(std::current_exception());
    }
    if (cancel.isCancelled())
        throw CancelledError();
}

speechsdk::DecodingOptions SdkEngine::decodingOptions(qsizetype sampleCount, bool wordTimestamps)
{
    speechsdk::DecodingOptions o;
    o.verbose = false;
    o.task = speechsdk::DecodingTask::transcribe;
    o.language.reset();
    o.detectLanguage.reset();
    o.temperature = 0.0f;
    // From a start of 0.0, five increments of 0.2 reach 1.0.
    o.temperatureIncrementOnFallback = 0.2f;
    o.temperatureFallbackCount = 5;
    o.sampleLength = speechsdk::kMaxTokenContext;
    o.topK = 5;
    o.usePrefillPrompt = true;
    o.skipSpecialTokens = true;
    o.withoutTimestamps = false;
    o.wordTimestamps = wordTimestamps;
    o.clipTimestamps.clear();
    o.windowClipTime = 0.0f;
    o.suppressBlank = false;
    o.compressionRatioThreshold = 2.4f;
    o.logProbThreshold = -1.0f;
    o.firstTokenLogProbThreshold = -1.5f;
    o.noSpeechThreshold = 0.6f;
    o.concurrentWorkerCount = 0;
    o.chunkingStrategy = sampleCount > kChunkingThreshold ? speechsdk::ChunkingStrategy::voiceActivity
                                                          : speechsdk::ChunkingStrategy::none;
    return o;
}

speechsdk::DecodingOptions SdkEngine::confirmingDecodingOptions(const QString &language)
{
    // The count of 0 keeps voice-activity chunking off, since it does not exceed the threshold.
    speechsdk::DecodingOptions o = decodingOptions(0, false);
    // A live window is at most 28 s and its words are settled while the user waits: no language
    // detection when the mode names its language, and only as much audio context as the window
    // fills. The temperature fallback stays: whisper.cpp decodes greedily once and only falls
    // back when that decode fails its own confidence thresholds.
    const QString code = Language::normalizedCode(language);
    // For an empty code or "auto" the language stays unset, as decodingOptions() left it.
    if (!code.isEmpty() && code != QLatin1String("auto"))
        o.language = code.toStdString();
    o.fitAudioContext = true;
    // A settled window may be what the end of the take waits for: the same team as the end's.
    o.minThreads = kClosingDecodeMinThreads;
    return o;
}

speechsdk::DecodingOptions SdkEngine::partialDecodingOptions(const QString &language)
{
    speechsdk::DecodingOptions o = confirmingDecodingOptions(language);
    // A passing re-decode is replaced within a moment: one greedy pass, on few threads, which
    // use the processors far better than many on a window this short.
    o.temperatureFallbackCount = 0;
    o.temperatureIncrementOnFallback = 0.0f;
    o.maxThreads = kPassingDecodeThreads;
    // The confirming options set a minimum team size. It has to go, or it would compete with the
    // cap set above.
    o.minThreads.reset();
    return o;
}

speechsdk::DecodingOptions SdkEngine::closingDecodingOptions(const QString &language)
{
    return confirmingDecodingOptions(language);
}

speechsdk::StreamingOptions SdkEngine::streamingOptions(const QString &language)
{
    speechsdk::StreamingOptions o;
    // Passing text gets the single cheap pass, while settled and closing windows keep the
    // temperature fallback and the larger minimum team.
    o.decoding = confirmingDecodingOptions(language);
    o.partialDecoding = partialDecodingOptions(language);
    o.closingDecoding = closingDecodingOptions(language);
    o.transcribeInterval = 0.3f;
    o.compressionCheckWindow = 20;
    o.silenceThreshold = speechsdk::kDefaultSilenceThreshold;
    o.confirmAfterSilence = 1.0f;
    o.resetAfterSilence = 2.0f;
    o.useGlobalTimeline = true;
    o.disableTimestampTokens = false;
    o.decodeShare = kLiveDecodeShare;
    return o;
}

QCoro::Task<SdkEngine::Result> SdkEngine::transcribe(Model model, Samples samples, bool wordTimestamps,
                                                     CancelToken cancel)
{
    // Nothing is loaded here: the caller must have loaded this very model, and a different current
    // one is refused.
    if (!m_speechPipeline || !m_currentModel || m_currentModel->id != model.id)
        throw TranscriptionError(TranscriptionError::modelUnavailable);
    // The job shares ownership, so the pipeline outlives an unload or a model change that happens
    // while the decode is queued or running.
    std::shared_ptr<speechsdk::SpeechPipeline> pipeline = m_speechPipeline;
    // The sample count is read before the samples are moved into the job below.
    const speechsdk::DecodingOptions options = decodingOptions(qsizetype(samples.size()), wordTimestamps);
    auto job = [pipeline, samples = std::move(samples), options, cancel] {
        speechsdk::decodeThreads::nameCallingThread(kWorkerThreadName);
        // The decoder is given a check it can poll, so cancelling can reach a decode already under
        // way.
        const speechsdk::AbortCheck abort = [cancel] { return cancel.isCancelled(); };
        return speechsdk::mergeTranscriptionResults(pipeline->transcribe(samples, options, abort));
    };
    speechsdk::TranscriptionResult merged;
    try {
        merged = co_await runOn(&m_worker, std::move(job));
    } catch (...) {
        rethrowMapped(std::current_exception());
    }
    // A cancellation that came too late for the decode to notice still discards its result.
    if (cancel.isCancelled())
        throw CancelledError();
    Result result;
    for (const speechsdk::TranscriptionSegment &segment : merged.segments) {
        const QString text = QString::fromStdString(segment.text);
        result.segments.append(RecordingSegment{text, segment.start, segment.end, {}, {}});
        // Segments are joined without a separator, so the spacing between them has to come from
        // their own text.
        result.text += text;
    }
    co_return result;
}

QCoro::Task<SdkEngine::StreamSession> SdkEngine::makeStreamSession(Model model, QString language)
{
    co_await load(model);
    // load() returns normally when the load was cancelled, so a missing pipeline has to be caught
    // here.
    if (!m_speechPipeline)
        throw TranscriptionError(TranscriptionError::modelUnavailable);
    StreamSession stream;
    stream.pipeline = m_speechPipeline;
    // The aside lane's buffers are made before the take's end needs them.
    try {
        auto job = [pipeline = stream.pipeline] { pipeline->prepareAsideLane(); };
        co_await runOn(&m_worker, std::move(job));
    } catch (...) {
        rethrowMapped(std::current_exception());
    }
    stream.session = stream.pipeline->makeStreamingSession(streamingOptions(language));
    // Both pools are borrowed from the engine, so the session must not use them after the engine
    // is gone.
    stream.worker = &m_worker;
    stream.closingWorker = &m_closingWorker;
    co_return stream;
}

} // namespace sonavra
