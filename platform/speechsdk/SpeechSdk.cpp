/*
 * Turns audio samples into timed text by running a local Whisper or Parakeet model on the
 * processor. SpeechPipeline::create checks the model file's structure against each family and
 * returns one pipeline template built over the matching engine's functions. The pipeline owns one
 * loaded context and two decoding states, each behind its own lock, so a closing decode can run
 * beside another; loading and unloading take both locks. A model must be loaded before transcribe,
 * which decodes chunk by chunk and gives times from the start of the buffer. A streaming session
 * calls back into its pipeline through a plain pointer, so the pipeline must outlive it.
 */
#include "platform/speechsdk/SpeechSdk.h"

#include "platform/speechsdk/EnergyChunker.h"
#include "platform/speechsdk/GgmlModelFile.h"
#include "platform/speechsdk/ProcessorBudget.h"
#include "platform/speechsdk/StreamingSession.h"

#include <parakeet.h>
#include <whisper.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sonavra::speechsdk {

namespace {

// Set once by initialize() and not cleared afterwards.
std::atomic<bool> g_initialized{false};

void quietLog(ggml_log_level, const char *, void *) {}

// The engines' C callback carries only a void pointer, here to an AbortCheck that must stay alive
// for the whole decode. A null pointer or an empty function means carry on; true asks the engine
// to stop.
bool abortThunk(void *userData)
{
    const auto *check = static_cast<const AbortCheck *>(userData);
    return check && *check && (*check)();
}

// Engine times count steps of 10 ms: 250 becomes 2.5 seconds.
float seconds(int64_t centiseconds)
{
    return float(centiseconds) / 100.0f;
}

// The model file of a folder: the first file (by name) with a GGML extension.
std::string findModelFile(const std::string &folder)
{
    // With an error code these calls report instead of throwing: a missing folder fails the first
    // test, and one that cannot be opened yields no entries and ends in the second modelMissing
    // error.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw SdkError(SdkError::Kind::modelMissing, "no model folder");
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(error) && (extension == ".bin" || extension == ".ggml"))
            found.push_back(entry.path().string());
    }
    if (found.empty())
        throw SdkError(SdkError::Kind::modelMissing, "no GGML file in the model folder");
    // Directory order is unspecified; sorting makes the choice the same on every run when a folder
    // holds several model files.
    std::sort(found.begin(), found.end());
    return found.front();
}

std::vector<AudioChunk> chunksFor(const std::vector<float> &samples, const DecodingOptions &options)
{
    if (options.chunkingStrategy == ChunkingStrategy::voiceActivity)
        return chunkAtQuietPoints(samples);
    // The whole buffer is one chunk, so even an empty buffer leads to one decode call and one
    // result.
    return {AudioChunk{0, samples.size()}};
}

// What a pipeline needs of one engine's C interface. Both engines share whisper.cpp's shape:
// a context loaded from a file, a full decode of a buffer, then segments with times in 10 ms.
struct WhisperApi
{
    using Context = whisper_context;
    using State = whisper_state;
    using Params = whisper_full_params;
    static constexpr const char *loadFailure = "whisper.cpp could not load the model";
    static constexpr const char *decodeFailure = "whisper.cpp decode failed";

    // Loads the weights without a decoding state, because the pipeline makes one state for each
    // lane. Returns null on failure, which loadModels turns into an SdkError.
    static Context *load(const std::string &path)
    {
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        params.flash_attn = false;
        return whisper_init_from_file_with_params_no_state(path.c_str(), params);
    }
    static void free(Context *context) { whisper_free(context); }

    // `language` holds the text that params.language points into, for as long as params is used.
    static Params fullParams(int threads, const DecodingOptions &options, std::string &language)
    {
        Params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        params.n_threads = threads;
        params.print_progress = false;
        params.print_realtime = false;
        params.print_timestamps = options.verbose;
        params.print_special = !options.skipSpecialTokens;
        params.translate = options.task == DecodingTask::translate;
        // A code whisper.cpp does not know would pick a wrong language token: detect instead.
        language = options.language && whisper_lang_id(options.language->c_str()) >= 0 ? *options.language : "auto";
        // Must follow the assignment above: changing the string after this line could leave the
        // pointer dangling.
        params.language = language.c_str();
        params.detect_language = options.detectLanguage.value_or(false);
        params.temperature = options.temperature;
        // whisper.cpp steps the temperature up until it passes 1.0: 0.2 steps give the five fallbacks.
        params.temperature_inc = options.temperatureFallbackCount > 0 ? options.temperatureIncrementOnFallback : 0.0f;
        params.no_timestamps = options.withoutTimestamps;
        params.token_timestamps = options.wordTimestamps;
        params.suppress_blank = options.suppressBlank;
        // An unset threshold gets a value that the measured figure does not cross in practice,
        // which turns its test off: entropy is not below 0, an average log probability not below
        // -1e9, and a no-speech probability not above 1.
        params.entropy_thold = options.compressionRatioThreshold.value_or(0.0f);
        params.logprob_thold = options.logProbThreshold.value_or(-1e9f);
        params.no_speech_thold = options.noSpeechThreshold.value_or(1.0f);
        params.max_tokens = 0;
        return params;
    }
    // The encoder positions that `samples` fill (two mel frames of 10 ms each), rounded up to a
    // multiple of 64; 0 (all of them) when that is the whole context anyway.
    static int fittedAudioContext(Context *context, size_t samples)
    {
        // At 16 kHz a position covers 320 samples. 16500 samples need 52 positions and round up to
        // 64; 480000 samples need 1500 and round up to 1536, which for a context of 1500 returns
        // 0.
        const int positions = int((samples + 319) / 320);
        const int rounded = (positions + 63) / 64 * 64;
        return rounded >= whisper_n_audio_ctx(context) ? 0 : rounded;
    }
    static void fitContext(Context *context, Params &params, size_t samples, bool fit)
    {
        // Written for each chunk, since the same params serve all chunks of a call and a short
        // chunk's value must not carry over to a longer one.
        params.audio_ctx = fit ? fittedAudioContext(context, samples) : 0;
    }

    static State *initState(Context *context) { return whisper_init_state(context); }
    static void freeState(State *state) { whisper_free_state(state); }
    static int full(Context *context, State *state, const Params &params, const float *samples, int count)
    {
        return whisper_full_with_state(context, state, params, samples, count);
    }
    static int segmentCount(State *state) { return whisper_full_n_segments_from_state(state); }
    static const char *segmentText(State *state, int i) { return whisper_full_get_segment_text_from_state(state, i); }
    static int64_t segmentStart(State *state, int i) { return whisper_full_get_segment_t0_from_state(state, i); }
    static int64_t segmentEnd(State *state, int i) { return whisper_full_get_segment_t1_from_state(state, i); }
};

// Offers the same member names and signatures as WhisperApi, as EnginePipeline is compiled against
// both. A function the template starts to use has to exist in each of them.
struct ParakeetApi
{
    using Context = parakeet_context;
    using State = parakeet_state;
    using Params = parakeet_full_params;
    static constexpr const char *loadFailure = "parakeet could not load the model";
    static constexpr const char *decodeFailure = "parakeet decode failed";

    static Context *load(const std::string &path)
    {
        parakeet_context_params params = parakeet_context_default_params();
        params.use_gpu = false;
        return parakeet_init_from_file_with_params_no_state(path.c_str(), params);
    }
    static void free(Context *context) { parakeet_free(context); }

    // Of the decoding options only the thread count, already worked out by the caller, reaches
    // this engine; language, task, temperature and thresholds have no effect here.
    static Params fullParams(int threads, const DecodingOptions &, std::string &)
    {
        Params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
        params.n_threads = threads;
        params.no_context = true;
        return params;
    }
    static void fitContext(Context *, Params &, size_t, bool) {} // no fixed-length context to trim

    static State *initState(Context *context) { return parakeet_init_state(context); }
    static void freeState(State *state) { parakeet_free_state(state); }
    static int full(Context *context, State *state, const Params &params, const float *samples, int count)
    {
        return parakeet_full_with_state(context, state, params, samples, count);
    }
    static int segmentCount(State *state) { return parakeet_full_n_segments_from_state(state); }
    static const char *segmentText(State *state, int i) { return parakeet_full_get_segment_text_from_state(state, i); }
    static int64_t segmentStart(State *state, int i) { return parakeet_full_get_segment_t0_from_state(state, i); }
    static int64_t segmentEnd(State *state, int i) { return parakeet_full_get_segment_t1_from_state(state, i); }
};

// How many threads a decode gets: the pinned count, or the free processors within the
// decode's own bounds.
struct ThreadChoice
{
    // Asked again at every decode, so a changed setting applies from the next one. An empty
    // function or an empty answer leaves the count to the load measurement.
    std::function<std::optional<int>()> pinned;
    ComputeOptions compute;

    int operator()(const DecodingOptions &options) const
    {
        const std::optional<int> count = pinned ? pinned() : std::nullopt;
        if (!count)
            return threadCount(compute, options);
        // A pinned count skips the load measurement, minThreads and the general ceiling; only
        // maxThreads still limits it. Pinned 12 with maxThreads 4 gives 4, and pinned 0 gives 1.
        const int threads = std::max(1, *count);
        return options.maxThreads ? std::clamp(threads, 1, std::max(1, *options.maxThreads)) : threads;
    }
};

// The context is replaced only with both lane locks held, so a decode that holds just its own
// lane's lock can rely on the context staying alive. Decodes on different lanes share the context
// but not the state, and so may run at the same time.
template <typename Api>
class EnginePipeline final : public SpeechPipeline
{
public:
    // Loads nothing; the model is read by loadModels or prewarmModels.
    EnginePipeline(std::string path, ThreadChoice threads)
        : SpeechPipeline(std::move(path)), m_threads(std::move(threads))
    {}
    ~EnginePipeline() override { unloadModels(); }

    void prewarmModels() override
    {
        // loadModels returns at once on a loaded pipeline, so without this test the unload below
        // would drop a model that is in use.
        if (isLoaded())
            return;
        loadModels();
        unloadModels();
    }
    void loadModels() override
    {
        // scoped_lock takes the two mutexes without risk of deadlock, whatever order other callers
        // use. A second loader waits here, then finds the context set and returns.
        std::scoped_lock lock(m_lanes[0].mutex, m_lanes[1].mutex);
        if (m_context)
            return;
        typename Api::Context *context = Api::load(modelPath());
        if (!context)
            throw SdkError(SdkError::Kind::loadFailed, Api::loadFailure);
        // The main lane's buffers come with the model; the aside lane's when it is first used.
        Lane &main = m_lanes[size_t(DecodeLane::main)];
        // The context is published only after this state exists. If the state cannot be made, the
        // context is freed and the pipeline stays unloaded, so loading can be tried again.
        main.state = Api::initState(context);
        if (!main.state) {
            Api::free(context);
            throw SdkError(SdkError::Kind::loadFailed, Api::loadFailure);
        }
        m_context = context;
    }
    void unloadModels() override
    {
        // Waits for a decode still running on either lane: its state and the model it reads go.
        std::scoped_lock lock(m_lanes[0].mutex, m_lanes[1].mutex);
        // States go before the context they were made from. The null pointers left behind make a
        // second unload harmless and let the model be loaded again.
        for (Lane &lane : m_lanes) {
            if (lane.state)
                Api::freeState(lane.state);
            lane.state = nullptr;
        }
        if (m_context)
            Api::free(m_context);
        m_context = nullptr;
    }
    // Reads the atomic without a lock, so it does not wait for a running decode; the answer may be
    // out of date as soon as it is returned.
    bool isLoaded() const override { return m_context != nullptr; }

    void prepareAsideLane() override
    {
        Lane &lane = m_lanes[size_t(DecodeLane::aside)];
        std::lock_guard lock(lane.mutex);
        // The state itself is not needed here: making it now spares the first closing decode the
        // allocation. Throws notLoaded when there is no model.
        stateOf(lane);
    }

    std::vector<TranscriptionResult> transcribe(const std::vector<float> &samples, const DecodingOptions &options,
                                                const AbortCheck &abort, DecodeLane which) override
    {
        Lane &lane = m_lanes[size_t(which)];
        // Held until the results are complete: calls on one lane run one after another, and
        // unloading waits for them.
        std::lock_guard lock(lane.mutex);
        typename Api::State *state = stateOf(lane);
        typename Api::Context *context = m_context;
        std::string language;
        typename Api::Params params = Api::fullParams(m_threads(options), options, language);
        // A program that quits ends its decodes too: a decode still running while the process
        // tears down would read what the exit has already freed.
        const AbortCheck stop = [this, &abort] { return abandoned() || (abort && abort()); };
        params.abort_callback = abortThunk;
        // The callback takes a plain void pointer, hence the cast; abortThunk restores the const.
        // The pointer stays good because stop lives until this function returns.
        params.abort_callback_user_data = const_cast<AbortCheck *>(&stop);

        std::vector<TranscriptionResult> results;
        for (const AudioChunk &chunk : chunksFor(samples, options)) {
            Api::fitContext(context, params, chunk.count, options.fitAudioContext);
            const int status = Api::full(context, state, params, samples.data() + chunk.start, int(chunk.count));
            // Tested before the status, since an aborted decode can also return an error and would
            // be reported as decodeFailed. A stop that arrives just as a chunk finishes still
            // discards the results of all chunks.
            if (stop())
                throw SdkAborted();
            if (status != 0)
                throw SdkError(SdkError::Kind::decodeFailed, Api::decodeFailure);
            // Engine times start at 0 in each chunk. At 16 kHz a chunk that starts at sample
            // 480000 adds 30 seconds, so a segment at 2.5 is reported at 32.5.
            const float offset = float(chunk.start) / kSampleRate;
            TranscriptionResult result;
            const int n = Api::segmentCount(state);
            for (int i = 0; i < n; ++i) {
                const char *text = Api::segmentText(state, i);
                if (!text)
                    continue;
                TranscriptionSegment segment{text, offset + seconds(Api::segmentStart(state, i)),
                                             offset + seconds(Api::segmentEnd(state, i))};
                result.text += segment.text;
                result.segments.push_back(std::move(segment));
            }
            results.push_back(std::move(result));
        }
        return results;
    }

private:
    // One decoding state of the model and the lock its decodes hold.
    struct Lane
    {
        std::mutex mutex;
        typename Api::State *state = nullptr;
    };

    // The lane's state, made now if it has none; the caller holds the lane's lock.
    typename Api::State *stateOf(Lane &lane)
    {
        // Checked under the lane's lock, so the model cannot be unloaded between this test and the
        // decode that follows.
        if (!m_context)
            throw SdkError(SdkError::Kind::notLoaded, "model not loaded");
        // A failed attempt leaves the pointer null, so the next call tries again.
        if (!lane.state)
            lane.state = Api::initState(m_context);
        if (!lane.state)
            throw SdkError(SdkError::Kind::loadFailed, Api::loadFailure);
        return lane.state;
    }

    ThreadChoice m_threads;
    std::array<Lane, 2> m_lanes; // indexed by DecodeLane
    // Changed only with both lanes' locks held.
    std::atomic<typename Api::Context *> m_context{nullptr};
};

} // namespace

void initialize(const SdkConfig &)
{
    static std::once_flag once;
    // Repeated calls do nothing, and callers arriving at the same time wait until the first has
    // finished.
    std::call_once(once, [] {
        parakeet_log_set(quietLog, nullptr);
        g_initialized = true;
    });
}

bool isInitialized()
{
    return g_initialized;
}

int threadCount(const ComputeOptions &options)
{
    const int usable = ProcessorBudget::usableProcessors();
    // Passing usable as the ceiling leaves the free count uncapped for the halving below. The
    // measurement sleeps between its looks, so each call takes a few milliseconds.
    const int free = ProcessorBudget::choose(usable, ProcessorBudget().otherRunnableTasks(), usable);
    const bool accelerated = options.audioEncoderCompute != ComputeUnits::cpuOnly;
    // With 16 usable processors and 4 busy, 12 are free: cpuOnly gets 6, any other setting is cut
    // to 8. One free processor halves to 0 and is raised to 1.
    return std::clamp(accelerated ? free : free / 2, 1, ProcessorBudget::kCeiling);
}

int threadCount(const ComputeOptions &compute, const DecodingOptions &options)
{
    int threads = threadCount(compute);
    // The minimum may override the measured load but not the affinity mask; the maximum is applied
    // last and wins. With 2 measured, a minimum of 6, 4 usable processors and a maximum of 3, the
    // count goes to 4 and then 3.
    if (options.minThreads)
        threads = std::max(threads, std::min(*options.minThreads, ProcessorBudget::usableProcessors()));
    if (options.maxThreads)
        threads = std::clamp(threads, 1, std::max(1, *options.maxThreads));
    return threads;
}

// Texts are joined without a separator and segment times are kept as they are, so the results must
// come in order with times that already count from the same start.
TranscriptionResult mergeTranscriptionResults(const std::vector<TranscriptionResult> &results)
{
    TranscriptionResult merged;
    for (const TranscriptionResult &result : results) {
        merged.text += result.text;
        merged.segments.insert(merged.segments.end(), result.segments.begin(), result.segments.end());
    }
    return merged;
}

std::unique_ptr<SpeechPipeline> SpeechPipeline::create(const PipelineConfig &config)
{
    // Only finds and checks the file; the caller still has to load the model. Both families begin
    // with the same magic number, so the structure behind it decides which engine fits.
    const std::string path = findModelFile(config.modelFolder);
    const ThreadChoice threads{config.threads, config.compute};
    if (ggmlStructureProblem(path, GgmlFamily::whisper).empty())
        return std::make_unique<EnginePipeline<WhisperApi>>(path, threads);
    if (ggmlStructureProblem(path, GgmlFamily::parakeet).empty())
        return std::make_unique<EnginePipeline<ParakeetApi>>(path, threads);
    throw SdkError(SdkError::Kind::modelDamaged, "the model file is damaged or not a Whisper or Parakeet GGML file");
}

std::unique_ptr<StreamingSession> SpeechPipeline::makeStreamingSession(const StreamingOptions &options)
{
    // Captures options by reference, which is fine because it is used only before this function
    // returns. The decoder below outlives the call and holds copies instead.
    const auto windowOptions = [&options](DecodingOptions decoding) {
        decoding.chunkingStrategy = ChunkingStrategy::none;
        decoding.withoutTimestamps = options.disableTimestampTokens;
        return decoding;
    };
    const DecodingOptions confirming = windowOptions(options.decoding);
    // A pass without options of its own uses the general decoding options.
    const DecodingOptions partial = windowOptions(options.partialDecoding.value_or(options.decoding));
    const DecodingOptions closing = windowOptions(options.closingDecoding.value_or(options.decoding));
    // The window comes by value, so the padding stays out of the session's audio. At 16 kHz, 16000
    // samples grow by 4800 to 20800, while 8000 would reach only 12800 and are filled up to 16500.
    auto decoder = [this, confirming, partial, closing](std::vector<float> window, DecodePass pass,
                                                        const AbortCheck &abort) {
        // Trailing silence lets the last word finish; very short windows are too short to decode.
        window.resize(std::max(window.size() + size_t(kSampleRate * 3 / 10), size_t(16500)), 0.0f);
        const DecodingOptions &decoding = pass == DecodePass::partial   ? partial
                                          : pass == DecodePass::closing ? closing
                                                                        : confirming;
        // The end's decodes have a state of their own: they start at once, even while a passing
        // decode still finishes its encode on the main one.
        const DecodeLane lane = pass == DecodePass::closing ? DecodeLane::aside : DecodeLane::main;
        // The result holds text alone; segment times are dropped here.
        return mergeTranscriptionResults(transcribe(window, decoding, abort, lane)).text;
    };
    return std::make_unique<StreamingSession>(decoder, options);
}

} // namespace sonavra::speechsdk
