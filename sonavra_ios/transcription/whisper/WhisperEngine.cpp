/*
 * Keeps at most one whisper.cpp context and does all work on it as jobs of a one-thread queue, so
 * loads, decodes, warm-ups and unloads cannot overlap and need no lock. A transcription loads the
 * context if the held one does not fit, pads the audio, runs whisper_full, copies the result out
 * and drops entries past the unpadded end. The context then stays loaded until a different key, an
 * unload or the destructor frees it.
 */
#include "transcription/whisper/WhisperEngine.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Log.h"
#include "foundation/records/Language.h"
#include "foundation/Cancellation.h"
#include "platform/speechsdk/GgmlModelFile.h"
#include "platform/speechsdk/ProcessorBudget.h"
#include "foundation/async/RunOn.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionThreads.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <ggml-backend.h>
#include <whisper.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <mutex>

namespace sonavra {

namespace {

// Whether this build of ggml has a GPU back-end; without one a GPU request runs on the CPU.
bool hasGpuBackend()
{
    static const bool present = ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_GPU) != nullptr;
    return present;
}

// Shared by one decode and whisper.cpp's worker threads, which poll it between graph steps.
struct AbortFlag
{
    CancelToken token;
};

bool abortRequested(void *userData)
{
    return userData && static_cast<AbortFlag *>(userData)->token.isCancelled();
}

// whisper.cpp talks a lot on stderr; only its warnings and errors are worth a log line.
void forwardLibraryLog(ggml_log_level level, const char *text, void *)
{
    if (level == GGML_LOG_LEVEL_ERROR || level == GGML_LOG_LEVEL_WARN)
        Log::info(QStringLiteral("whisper.cpp: ") + QString::fromUtf8(text).trimmed());
}

} // namespace

WhisperEngine::WhisperEngine(Options options) : m_options(options)
{
    // The log hook is global to whisper.cpp, so it is set once however many engines are made.
    static std::once_flag logHook;
    std::call_once(logHook, [] { whisper_log_set(forwardLibraryLog, nullptr); });
    // The single thread is what guards m_context and m_loadedKey; raising the count would let jobs
    // race on them. A negative expiry keeps the thread alive while idle.
    m_queue.setMaxThreadCount(1);
    m_queue.setExpiryTimeout(-1);
}

WhisperEngine::~WhisperEngine()
{
    // Queued jobs hold a bare pointer to this engine and use its context, so they must be over
    // before it is freed.
    m_queue.waitForDone();
    freeContext();
}

WhisperEngine &WhisperEngine::shared()
{
    static WhisperEngine *engine = new WhisperEngine; // lives for the whole process
    return *engine;
}

// Alignment heads belong to a particular model, so one not listed here gets no DTW; its word times
// then come from the tokens' plain t1 (see collectWords).
std::optional<int> WhisperEngine::dtwPreset(const QString &modelID)
{
    static const QHash<QString, int> presets = {
        {QStringLiteral("tiny"), WHISPER_AHEADS_TINY},
        {QStringLiteral("tiny.en"), WHISPER_AHEADS_TINY_EN},
        {QStringLiteral("base"), WHISPER_AHEADS_BASE},
        {QStringLiteral("base.en"), WHISPER_AHEADS_BASE_EN},
        {QStringLiteral("small"), WHISPER_AHEADS_SMALL},
        {QStringLiteral("small.en"), WHISPER_AHEADS_SMALL_EN},
        {QStringLiteral("medium"), WHISPER_AHEADS_MEDIUM},
        {QStringLiteral("medium.en"), WHISPER_AHEADS_MEDIUM_EN},
        {QStringLiteral("large-v3-turbo"), WHISPER_AHEADS_LARGE_V3_TURBO},
    };
    const auto found = presets.constFind(modelID);
    if (found == presets.constEnd())
        return std::nullopt;
    return *found;
}

int WhisperEngine::threadCount()
{
    return speechsdk::ProcessorBudget().threads();
}

int WhisperEngine::threads() const
{
    if (m_options.threads)
        return *m_options.threads;
    return transcriptionThreads(); // read again for every decode: the load may have changed
}

// Appends kTrailingSilence zeros, or more where a short take would still be below
// kMinimumPaddedSamples. The caller must note the real length beforehand.
Samples WhisperEngine::padded(Samples samples)
{
    const size_t target = std::max(samples.size() + size_t(kTrailingSilence), size_t(kMinimumPaddedSamples));
    if (samples.capacity() < target) {
        // Exactly as long as needed: a plain resize would double the capacity of a long take.
        Samples grown;
        grown.reserve(target);
        grown.assign(samples.begin(), samples.end());
        samples = Samples();
        samples = std::move(grown);
    }
    samples.resize(target, 0.0f);
    return samples;
}

// Expects the unpadded count; exactly kShortAudioSamples still counts as short. Zero tells
// whisper.cpp to use the model's full audio context.
int WhisperEngine::audioContext(qsizetype sampleCount)
{
    return double(sampleCount) / kSampleRate <= double(kShortAudioSamples) / kSampleRate ? kShortAudioContext : 0;
}

// Pointer and key are cleared together, so the engine never claims a model it no longer holds, and
// a second call does nothing.
void WhisperEngine::freeContext()
{
    if (m_context)
        whisper_free(m_context);
    m_context = nullptr;
    m_loadedKey.reset();
}

// The caller owns the returned context, which is never null: a failed load throws instead.
whisper_context *WhisperEngine::initialize(const QString &path, bool useGPU, std::optional<int> preset)
{
    Log::info(QStringLiteral("Initializing context from: ") + path);
    QElapsedTimer clock;
    clock.start();

    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = useGPU;
    params.flash_attn = useGPU && AppEnvironment::hasLargeMemory();
    if (preset) {
        params.dtw_token_timestamps = true;
        params.dtw_aheads_preset = whisper_alignment_heads_preset(*preset);
    }
    Log::info(QStringLiteral("Whisper compute: ") + (useGPU ? QStringLiteral("GPU") : QStringLiteral("CPU")));

    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(path).constData(), params);
    if (!context) {
        Log::write(QStringLiteral("GGML context initialization failed for path: ") + path);
        throw TranscriptionError::damagedModel(QStringLiteral("the voice model file %1 cannot be loaded").arg(path));
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const QString formatted = QString::asprintf("%.2f", elapsed) + QStringLiteral("s");
    if (elapsed > 5.0)
        Log::error(QStringLiteral("GGML context init slow: took ") + formatted);
    Log::info(QStringLiteral("GGML context initialized in ") + formatted);
    return context;
}

whisper_context *WhisperEngine::loadContext(const Model &model, bool useGPU, bool wordTimestamps)
{
    // Word timestamps need a context made with DTW on, so they are part of the choice of context
    // and not just of the decode.
    const std::optional<int> preset = wordTimestamps ? dtwPreset(model.id) : std::nullopt;
    // What runs, not what was asked: on a CPU-only build a change of the compute allowance
    // (the window going to the back) must not load the model again.
    useGPU = useGPU && hasGpuBackend();
    // Whether there is a preset is enough for the key, since the model id settles which one. For a
    // model without a preset, asking for word timestamps gives the same key as not asking, and
    // nothing is reloaded.
    const LoadedKey key{model.id, useGPU, preset.has_value()};
    if (m_context && m_loadedKey == key)
        return m_context;

    const std::optional<QString> path = model.localURL();
    if (!path || !QFileInfo(*path).isFile())
        throw TranscriptionError(TranscriptionError::modelUnavailable);
    // A half-downloaded or damaged file would take the whole process down inside whisper.cpp.
    const std::string problem = speechsdk::ggmlStructureProblem(QFile::encodeName(*path).toStdString(),
                                                                speechsdk::GgmlFamily::whisper);
    if (!problem.empty()) {
        const QString detail =
            QStringLiteral("the voice model file %1 is damaged (%2)").arg(*path, QString::fromStdString(problem));
        Log::error(detail);
        throw TranscriptionError::damagedModel(detail);
    }

    // The old context goes first, so two models are never in memory together. If initialize
    // throws, the engine is left empty and the next job tries the load afresh; the key is set only
    // after success.
    freeContext();
    m_context = initialize(*path, useGPU, preset);
    m_loadedKey = key;
    return m_context;
}

WhisperEngine::Result WhisperEngine::decode(const Model &model, Samples samples, const TranscriptionConfig &config,
                                            const CancelToken &cancel)
{
    // whisper_full blocks until the decode is over, so a flag on this stack frame outlives each
    // poll of it.
    AbortFlag flag{cancel};
    whisper_context *context = loadContext(model, config.allowsFullCompute, config.wordTimestamps);

    // Taken before the samples are moved away and padded: the audio context and the final cut at
    // the audio's end both go by the real length.
    const qsizetype n = qsizetype(samples.size());
    const Samples input = padded(std::move(samples));

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = threads();
    params.max_tokens = m_options.maxTokensPerSegment;
    params.translate = config.translateToEnglish;
    // Text decoded earlier is not fed back as context, while carry_initial_prompt repeats the
    // vocabulary prompt for each window of a long take, not just the first.
    params.no_context = true;
    params.print_progress = false;
    params.print_timestamps = false;
    params.token_timestamps = config.wordTimestamps;
    params.audio_ctx = audioContext(n);
    params.carry_initial_prompt = true;
    params.abort_callback = abortRequested;
    params.abort_callback_user_data = &flag;
    // The params keep only raw pointers, so this array and the prompt's must stay named locals
    // that live until whisper_full returns.
    const QByteArray language = Language::normalizedCode(config.language).toUtf8();
    params.language = language.constData();
    const QByteArray prompt =
        Language::vocabularyPrompt(config.language, config.vocabulary, config.translateToEnglish).toUtf8();
    params.initial_prompt = prompt.constData();

    const int status = whisper_full(context, params, input.data(), int(input.size()));
    // Tested before the status, because an aborted decode also returns a failure and would be
    // reported as an unknown error. A cancel that comes just after a successful decode discards
    // its result too.
    if (flag.token.isCancelled())
        throw CancelledError();
    if (status != 0)
        throw TranscriptionError(TranscriptionError::unknown);

    const whisper::Decoded decoded = whisper::readDecoded(context);
    Result collected = config.wordTimestamps ? whisper::collectWords(decoded) : whisper::collectSegments(decoded);
#ifdef __GLIBC__
    // whisper.cpp's copy of the audio and its spectrogram are freed now; a long take decoded
    // window after window would otherwise keep the freed blocks of every window resident.
    malloc_trim(0);
#endif
    return whisper::dropPastAudio(std::move(collected), double(n) / kSampleRate);
}

void WhisperEngine::warmUpNow(const Model &model, bool useGPU)
{
    // Loads without word timestamps, so a first transcription that wants them on a model with a
    // preset has another key and loads again.
    whisper_context *context = loadContext(model, useGPU, false);
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = threads();
    params.max_tokens = m_options.maxTokensPerSegment;
    params.print_progress = false;
    params.audio_ctx = kShortAudioContext;
    // As many samples as the rate make one second of silence, enough to run the whole decode once;
    // its output is ignored.
    const Samples silence(kSampleRate, 0.0f);
    if (whisper_full(context, params, silence.data(), int(silence.size())) != 0)
        throw TranscriptionError(TranscriptionError::unknown);
}

QCoro::Task<WhisperEngine::Result> WhisperEngine::transcribe(Model model, Samples samples, TranscriptionConfig config,
                                                             CancelToken cancel)
{
    // The job owns its arguments, and is mutable so that the samples can be moved on into decode
    // instead of copied.
    auto job = [this, model = std::move(model), samples = std::move(samples), config = std::move(config),
                cancel]() mutable { return decode(model, std::move(samples), config, cancel); };
    Result result = co_await runOn(&m_queue, std::move(job));
    co_return result;
}

QCoro::Task<void> WhisperEngine::warmUp(Model model, bool useGPU)
{
    auto job = [this, model = std::move(model), useGPU] { warmUpNow(model, useGPU); };
    co_await runOn(&m_queue, std::move(job));
}

QCoro::Task<void> WhisperEngine::unload()
{
    // Freed on the queue's thread, so a decode under way never loses its context; the next
    // transcription or warm-up loads the model again.
    auto job = [this] { freeContext(); };
    co_await runOn(&m_queue, std::move(job));
}

QCoro::Task<std::optional<WhisperEngine::LoadedKey>> WhisperEngine::loadedKey()
{
    // The key is copied on the queue's thread as well, since a load there may be changing it.
    auto job = [this] { return m_loadedKey; };
    std::optional<LoadedKey> key = co_await runOn(&m_queue, std::move(job));
    co_return key;
}

} // namespace sonavra
