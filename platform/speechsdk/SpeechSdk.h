#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sonavra::speechsdk {

// Failures of the speech layer; the message says what went wrong.
class SdkError : public std::runtime_error
{
public:
    enum class Kind { modelMissing, modelDamaged, loadFailed, decodeFailed, notLoaded };
    SdkError(Kind kind, const std::string &what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Thrown when the abort check asked a decode to stop.
class SdkAborted : public std::runtime_error
{
public:
    SdkAborted() : std::runtime_error("decode aborted") {}
};

struct SdkConfig
{
    std::string apiKey; // this layer decodes on the device and needs none; kept for the caller's records
    bool usageDataOptOut = true;
};
// Process-wide set-up; every call after the first does nothing.
void initialize(const SdkConfig &config);
bool isInitialized();

enum class ComputeUnits { cpuOnly, cpuAndNeuralEngine, cpuAndGPU, all };
struct ComputeOptions
{
    ComputeUnits melCompute = ComputeUnits::cpuOnly;
    ComputeUnits audioEncoderCompute = ComputeUnits::cpuAndNeuralEngine;
    ComputeUnits textDecoderCompute = ComputeUnits::cpuOnly;
};
// Compute units become thread counts here: accelerated units may take every free processor,
// CPU-only pipelines half of them, at most 8 either way. Free means now: the processors of this
// process's affinity mask less the other tasks ready to run (ProcessorBudget).
int threadCount(const ComputeOptions &options);

struct DecodingOptions;
// threadCount(compute) within a decode's own bounds (its minThreads and maxThreads).
int threadCount(const ComputeOptions &compute, const DecodingOptions &options);

struct PipelineConfig
{
    std::string modelName;
    std::string modelFolder;     // holds the model's GGML file
    std::string tokenizerFolder; // the same folder: GGML files carry their vocabulary
    ComputeOptions compute;
    // Asked before every decode; none, or an answer of none: threadCount(compute), also per decode.
    std::function<std::optional<int>()> threads;
};

enum class DecodingTask { transcribe, translate };
enum class ChunkingStrategy { none, voiceActivity };

struct DecodingOptions
{
    bool verbose = false;
    DecodingTask task = DecodingTask::transcribe;
    std::optional<std::string> language; // none: detect (multilingual) or English
    std::optional<bool> detectLanguage;
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    int sampleLength = 224; // tokens per window
    int topK = 5;
    bool usePrefillPrompt = true;
    bool skipSpecialTokens = true;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    std::vector<float> clipTimestamps;
    float windowClipTime = 0.0f;
    bool suppressBlank = false;
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    std::optional<float> noSpeechThreshold = 0.6f;
    int concurrentWorkerCount = 0;
    ChunkingStrategy chunkingStrategy = ChunkingStrategy::none;
    // Encode only as much of the audio context as the audio fills instead of all 30 s: much
    // faster for short audio, at some cost in accuracy (streaming's passing re-decodes).
    bool fitAudioContext = false;
    // At most this many threads, fewer when fewer processors are free; none: the pipeline's count.
    std::optional<int> maxThreads;
    // At least this many threads (and no more than the processors this process may use) when
    // the count follows the free processors, not when the configuration pins it: a decode the
    // user waits for keeps a useful team on a busy machine.
    std::optional<int> minThreads;
};

struct TranscriptionSegment
{
    std::string text;
    float start = 0; // s
    float end = 0;   // s
};

struct TranscriptionResult
{
    std::string text;
    std::vector<TranscriptionSegment> segments;
};

// One result of several: texts joined, segments in order.
TranscriptionResult mergeTranscriptionResults(const std::vector<TranscriptionResult> &results);

inline constexpr int kSampleRate = 16000;               // Hz
inline constexpr int kMaxTokenContext = 224;            // tokens of one decoding window
inline constexpr float kDefaultSilenceThreshold = 0.3f; // relative energy below which audio is silence

using AbortCheck = std::function<bool()>;

// Which decoding state of a loaded model a decode uses. Each lane has its own buffers, so a
// decode on one never waits behind a decode on the other; each lane is used from one thread at
// a time.
enum class DecodeLane { main, aside };

class StreamingSession;
struct StreamingOptions;

// One loaded model, Whisper or Parakeet, recognised by its file's structure. A pipeline is used
// from one thread at a time per decode lane, and loaded or unloaded while no decode runs.
class SpeechPipeline
{
public:
    // Finds the model file in the folder; throws SdkError when there is none or it is damaged.
    static std::unique_ptr<SpeechPipeline> create(const PipelineConfig &config);
    virtual ~SpeechPipeline() = default;

    virtual void prewarmModels() = 0; // a first load that fills the caches, then released
    virtual void loadModels() = 0;
    virtual void unloadModels() = 0;
    virtual bool isLoaded() const = 0;

    // One result per decoded chunk; throws SdkError, or SdkAborted once abort answers true.
    virtual std::vector<TranscriptionResult> transcribe(const std::vector<float> &samples,
                                                        const DecodingOptions &options, const AbortCheck &abort = {},
                                                        DecodeLane lane = DecodeLane::main) = 0;
    // Makes the aside lane's state now, so the first decode on it does not wait for it; a loaded
    // model only. The lane's state is freed with the model.
    virtual void prepareAsideLane() = 0;

    std::unique_ptr<StreamingSession> makeStreamingSession(const StreamingOptions &options);

    const std::string &modelPath() const { return m_path; }

    // From any thread: every decode under way or to come ends as aborted. For a program's end.
    void abandonDecodes() { m_abandoned = true; }
    bool abandoned() const { return m_abandoned; }

protected:
    explicit SpeechPipeline(std::string path) : m_path(std::move(path)) {}

private:
    std::string m_path;
    std::atomic<bool> m_abandoned = false;
};

} // namespace sonavra::speechsdk
