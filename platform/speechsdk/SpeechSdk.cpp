#include "platform/speechsdk/SpeechSdk.h"

#include "platform/speechsdk/EnergyChunker.h"
#include "platform/speechsdk/GgmlModelFile.h"
#include "platform/speechsdk/StreamingSession.h"

#include <parakeet.h>
#include <whisper.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sonavra::speechsdk {

namespace {

std::atomic<bool> g_initialized{false};

void quietLog(ggml_log_level, const char *, void *) {}

bool abortThunk(void *userData)
{
    const auto *check = static_cast<const AbortCheck *>(userData);
    return check && *check && (*check)();
}

float seconds(int64_t centiseconds) { return float(centiseconds) / 100.0f; }

// The model file of a folder: the first file (by name) with a GGML extension.
std::string findModelFile(const std::string &folder)
{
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
    std::sort(found.begin(), found.end());
    return found.front();
}

std::vector<AudioChunk> chunksFor(const std::vector<float> &samples, const DecodingOptions &options)
{
    if (options.chunkingStrategy == ChunkingStrategy::voiceActivity)
        return chunkAtQuietPoints(samples);
    return {AudioChunk{0, samples.size()}};
}

class WhisperPipeline final : public SpeechPipeline
{
public:
    WhisperPipeline(std::string path, int threads) : SpeechPipeline(std::move(path)), m_threads(threads) {}
    ~WhisperPipeline() override { unloadModels(); }

    void prewarmModels() override
    {
        if (m_context)
            return;
        loadModels();
        unloadModels();
    }
    void loadModels() override
    {
        if (m_context)
            return;
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        params.flash_attn = false;
        m_context = whisper_init_from_file_with_params(modelPath().c_str(), params);
        if (!m_context)
            throw SdkError(SdkError::Kind::loadFailed, "whisper.cpp could not load the model");
    }
    void unloadModels() override
    {
        if (m_context)
            whisper_free(m_context);
        m_context = nullptr;
    }
    bool isLoaded() const override { return m_context != nullptr; }

    std::vector<TranscriptionResult> transcribe(const std::vector<float> &samples, const DecodingOptions &options,
                                                const AbortCheck &abort) override
    {
        if (!m_context)
            throw SdkError(SdkError::Kind::notLoaded, "model not loaded");
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        params.n_threads = m_threads;
        params.print_progress = false;
        params.print_realtime = false;
        params.print_timestamps = options.verbose;
        params.print_special = !options.skipSpecialTokens;
        params.translate = options.task == DecodingTask::translate;
        const std::string language = options.language.value_or("auto");
        params.language = language.c_str();
        params.detect_language = options.detectLanguage.value_or(false);
        params.temperature = options.temperature;
        // whisper.cpp steps the temperature up until it passes 1.0: 0.2 steps give the five fallbacks.
        params.temperature_inc = options.temperatureFallbackCount > 0 ? options.temperatureIncrementOnFallback : 0.0f;
        params.no_timestamps = options.withoutTimestamps;
        params.token_timestamps = options.wordTimestamps;
        params.suppress_blank = options.suppressBlank;
        params.entropy_thold = options.compressionRatioThreshold.value_or(0.0f);
        params.logprob_thold = options.logProbThreshold.value_or(-1e9f);
        params.no_speech_thold = options.noSpeechThreshold.value_or(1.0f);
        params.max_tokens = 0;
        params.abort_callback = abortThunk;
        params.abort_callback_user_data = const_cast<AbortCheck *>(&abort);

        std::vector<TranscriptionResult> results;
        for (const AudioChunk &chunk : chunksFor(samples, options)) {
            const int status = whisper_full(m_context, params, samples.data() + chunk.start, int(chunk.count));
            if (abort && abort())
                throw SdkAborted();
            if (status != 0)
                throw SdkError(SdkError::Kind::decodeFailed, "whisper.cpp decode failed");
            const float offset = float(chunk.start) / kSampleRate;
            TranscriptionResult result;
            const int n = whisper_full_n_segments(m_context);
            for (int i = 0; i < n; ++i) {
                const char *text = whisper_full_get_segment_text(m_context, i);
                if (!text)
                    continue;
                TranscriptionSegment segment{text, offset + seconds(whisper_full_get_segment_t0(m_context, i)),
                                             offset + seconds(whisper_full_get_segment_t1(m_context, i))};
                result.text += segment.text;
                result.segments.push_back(std::move(segment));
            }
            results.push_back(std::move(result));
        }
        return results;
    }

private:
    int m_threads;
    whisper_context *m_context = nullptr;
};

class ParakeetPipeline final : public SpeechPipeline
{
public:
    ParakeetPipeline(std::string path, int threads) : SpeechPipeline(std::move(path)), m_threads(threads) {}
    ~ParakeetPipeline() override { unloadModels(); }

    void prewarmModels() override
    {
        if (m_context)
            return;
        loadModels();
        unloadModels();
    }
    void loadModels() override
    {
        if (m_context)
            return;
        parakeet_context_params params = parakeet_context_default_params();
        params.use_gpu = false;
        m_context = parakeet_init_from_file_with_params(modelPath().c_str(), params);
        if (!m_context)
            throw SdkError(SdkError::Kind::loadFailed, "parakeet could not load the model");
    }
    void unloadModels() override
    {
        if (m_context)
            parakeet_free(m_context);
        m_context = nullptr;
    }
    bool isLoaded() const override { return m_context != nullptr; }

    std::vector<TranscriptionResult> transcribe(const std::vector<float> &samples, const DecodingOptions &options,
                                                const AbortCheck &abort) override
    {
        if (!m_context)
            throw SdkError(SdkError::Kind::notLoaded, "model not loaded");
        parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
        params.n_threads = m_threads;
        params.no_context = true;
        params.abort_callback = abortThunk;
        params.abort_callback_user_data = const_cast<AbortCheck *>(&abort);

        std::vector<TranscriptionResult> results;
        for (const AudioChunk &chunk : chunksFor(samples, options)) {
            const int status = parakeet_full(m_context, params, samples.data() + chunk.start, int(chunk.count));
            if (abort && abort())
                throw SdkAborted();
            if (status != 0)
                throw SdkError(SdkError::Kind::decodeFailed, "parakeet decode failed");
            const float offset = float(chunk.start) / kSampleRate;
            TranscriptionResult result;
            const int n = parakeet_full_n_segments(m_context);
            for (int i = 0; i < n; ++i) {
                const char *text = parakeet_full_get_segment_text(m_context, i);
                if (!text)
                    continue;
                TranscriptionSegment segment{text, offset + seconds(parakeet_full_get_segment_t0(m_context, i)),
                                             offset + seconds(parakeet_full_get_segment_t1(m_context, i))};
                result.text += segment.text;
                result.segments.push_back(std::move(segment));
            }
            results.push_back(std::move(result));
        }
        return results;
    }

private:
    int m_threads;
    parakeet_context *m_context = nullptr;
};

} // namespace

void initialize(const SdkConfig &)
{
    static std::once_flag once;
    std::call_once(once, [] {
        parakeet_log_set(quietLog, nullptr);
        g_initialized = true;
    });
}

bool isInitialized() { return g_initialized; }

int threadCount(const ComputeOptions &options)
{
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    const bool accelerated = options.audioEncoderCompute != ComputeUnits::cpuOnly;
    return std::clamp(accelerated ? processors - 2 : processors / 2, 1, 8);
}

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
    const std::string path = findModelFile(config.modelFolder);
    const int threads = config.threads.value_or(threadCount(config.compute));
    if (ggmlStructureProblem(path, GgmlFamily::whisper).empty())
        return std::make_unique<WhisperPipeline>(path, threads);
    if (ggmlStructureProblem(path, GgmlFamily::parakeet).empty())
        return std::make_unique<ParakeetPipeline>(path, threads);
    throw SdkError(SdkError::Kind::modelDamaged, "the model file is damaged or not a Whisper or Parakeet GGML file");
}

std::unique_ptr<StreamingSession> SpeechPipeline::makeStreamingSession(const StreamingOptions &options)
{
    DecodingOptions decoding = options.decoding;
    decoding.chunkingStrategy = ChunkingStrategy::none;
    decoding.withoutTimestamps = options.disableTimestampTokens;
    auto decoder = [this, decoding](const std::vector<float> &window) {
        // Trailing silence lets the last word finish; very short windows are too short to decode.
        std::vector<float> padded = window;
        padded.resize(std::max(window.size() + size_t(kSampleRate * 3 / 10), size_t(16500)), 0.0f);
        return mergeTranscriptionResults(transcribe(padded, decoding)).text;
    };
    return std::make_unique<StreamingSession>(decoder, options);
}

} // namespace sonavra::speechsdk
