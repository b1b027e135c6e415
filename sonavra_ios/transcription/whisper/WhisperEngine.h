#pragma once

#include "foundation/Cancellation.h"
#include "models/Model.h"
#include "transcription/Transcribing.h"
#include "transcription/whisper/WhisperCollect.h"

#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

struct whisper_context;

namespace sonavra {

// Decoding limits beyond the defaults, for measurements and tests that need a fixed load.
struct WhisperEngineOptions
{
    std::optional<int> threads;  // none: the transcription thread setting, worked out per decode
    int maxTokensPerSegment = 0; // 0: whisper.cpp's limit
};

// Runs Whisper models stored as one GGML file through whisper.cpp. Holds at most one context,
// keyed by model, GPU use and DTW mode, so consecutive dictations with one model reuse it.
// Every operation runs on the engine's own thread, one at a time.
class WhisperEngine
{
public:
    struct LoadedKey
    {
        QString modelID;
        bool useGPU = false;
        bool dtw = false; // an alignment-heads preset was applied
        bool operator==(const LoadedKey &) const = default;
    };
    using Result = whisper::Collected;

    static constexpr int kSampleRate = 16000;         // Hz
    static constexpr int kShortAudioSamples = 240000; // 15 s: up to here the audio context is reduced
    static constexpr int kShortAudioContext = 1024;
    static constexpr int kTrailingSilence = 4800;       // samples (0.3 s)
    static constexpr int kMinimumPaddedSamples = 16500; // samples (1.03 s)

    using Options = WhisperEngineOptions;
    explicit WhisperEngine(Options options = {});
    ~WhisperEngine();
    WhisperEngine(const WhisperEngine &) = delete;
    WhisperEngine &operator=(const WhisperEngine &) = delete;

    static WhisperEngine &shared();

    // Throws TranscriptionError, or CancelledError once cancel fires (also mid-decode).
    QCoro::Task<Result> transcribe(Model model, Samples samples, TranscriptionConfig config, CancelToken cancel = {});
    // Loads the model without DTW and decodes one second of silence; throws TranscriptionError.
    QCoro::Task<void> warmUp(Model model, bool useGPU);
    QCoro::Task<void> unload();

    // What the engine holds now (for tests and housekeeping).
    QCoro::Task<std::optional<LoadedKey>> loadedKey();

    // The alignment-heads preset for DTW word timings; none for models without one.
    static std::optional<int> dtwPreset(const QString &modelID);
    // The free processors now (this process's affinity mask less other runnable tasks), within 1 … 8.
    static int threadCount();
    // Zeros appended: at least 0.3 s of trailing silence, at least 1.03 s in all.
    static Samples padded(Samples samples);
    static int audioContext(qsizetype sampleCount);

private:
    whisper_context *loadContext(const Model &model, bool useGPU, bool wordTimestamps);
    static whisper_context *initialize(const QString &path, bool useGPU, std::optional<int> dtwPreset);
    void freeContext();
    Result decode(const Model &model, Samples samples, const TranscriptionConfig &config, const CancelToken &cancel);
    void warmUpNow(const Model &model, bool useGPU);
    int threads() const;

    Options m_options;
    QThreadPool m_queue; // one thread: the engine's serial executor
    whisper_context *m_context = nullptr;
    std::optional<LoadedKey> m_loadedKey;
};

} // namespace sonavra
