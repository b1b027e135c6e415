#pragma once

#include "foundation/Cancellation.h"
#include "models/Model.h"
#include "platform/speechsdk/SpeechSdk.h"
#include "platform/speechsdk/StreamingSession.h"
#include "transcription/Transcribing.h"

#include <QFuture>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace sonavra {

// Runs the speech layer's Whisper and Parakeet models (engine kind sdk). Holds at most one
// pipeline; loads join or replace each other. State lives on the thread that created the engine
// (the main thread) and changes only between awaits; the models load and decode on the engine's
// own worker thread, one job at a time.
class SdkEngine
{
public:
    struct Result
    {
        QString text;
        QList<RecordingSegment> segments;
    };
    // A streaming session with the workers it must be driven on, one per decode lane: its
    // append() calls on `worker` (the main lane), its finish() on `closingWorker` (the aside
    // lane), so the end never waits behind a passing decode.
    struct StreamSession
    {
        std::shared_ptr<speechsdk::StreamingSession> session;
        std::shared_ptr<speechsdk::SpeechPipeline> pipeline; // kept alive while the session runs
        QThreadPool *worker = nullptr;
        QThreadPool *closingWorker = nullptr;
    };
    // The decoding threads' names: each names its team of workers, whose processor time is the
    // decodes' cost.
    static constexpr const char *kWorkerThreadName = "sonavra-decode";
    static constexpr const char *kClosingThreadName = "sonavra-closing";

    static constexpr qsizetype kChunkingThreshold = 720000; // samples (45 s)
    // While the user speaks, live text takes about one processor: a laptop stays cool and quiet.
    static constexpr float kLiveDecodeShare = 1.0f;
    static constexpr int kPassingDecodeThreads = 2;
    // The decodes that settle a live take's words (the end's, which the user waits for, and a
    // full window's, which the end may wait behind) keep at least whisper.cpp's own default
    // team when the machine is busy.
    static constexpr int kClosingDecodeMinThreads = 4;

    explicit SdkEngine(std::optional<int> threads = std::nullopt);
    ~SdkEngine();
    static SdkEngine &shared();
    // Ends the decodes under way (a live take's end may outlive its take) and waits for the
    // workers, so that none still runs while the process tears down. The shared engine does it
    // when the application goes.
    void abandonWorkAtQuit();

    QCoro::Task<void> load(Model model);
    QCoro::Task<void> unload();
    QCoro::Task<void> prepareCache(Model model, CancelToken cancel = {});
    QCoro::Task<Result> transcribe(Model model, Samples samples, bool wordTimestamps, CancelToken cancel = {});
    // language: the mode's, for the passing re-decodes ("auto" or empty: detected).
    QCoro::Task<StreamSession> makeStreamSession(Model model, QString language = {});
    QCoro::Task<void> ensureSdkInitialized();

    std::optional<QString> currentModelID() const;
    int pipelinesCreated() const { return m_pipelinesCreated; }

    static speechsdk::DecodingOptions decodingOptions(qsizetype sampleCount, bool wordTimestamps);
    // The decodes of a live window: those that settle its words and the passing ones between.
    static speechsdk::DecodingOptions confirmingDecodingOptions(const QString &language);
    static speechsdk::DecodingOptions partialDecodingOptions(const QString &language);
    static speechsdk::DecodingOptions closingDecodingOptions(const QString &language);
    static speechsdk::StreamingOptions streamingOptions(const QString &language = {});
    // The access key: a setting, never part of the program.
    static QString accessKey();

private:
    struct LoadOutcome
    {
        std::shared_ptr<speechsdk::SpeechPipeline> pipeline;
        std::exception_ptr error;
    };
    struct LoadTask
    {
        QFuture<LoadOutcome> future;
        CancelToken cancel;
    };

    speechsdk::PipelineConfig pipelineConfig(const Model &model) const;
    QCoro::Task<void> finishLoad(std::shared_ptr<LoadTask> task, QString modelID, Model model);
    QCoro::Task<void> cancelLoad();

    std::optional<int> m_threads;
    QThreadPool m_worker;
    QThreadPool m_closingWorker; // the end of live takes, on the model's aside lane
    std::shared_ptr<speechsdk::SpeechPipeline> m_speechPipeline;
    std::optional<Model> m_currentModel;
    std::optional<QString> m_loadingModelID;
    std::shared_ptr<LoadTask> m_loadTask;
    bool m_sdkInitialized = false;
    int m_pipelinesCreated = 0;
};

} // namespace sonavra
