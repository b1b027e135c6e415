#pragma once

#include "support/ManualClock.h"

#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "recording/recorder/Recorder.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "transcription/TranscriptionPipeline.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace sonavra::test {

// Hears "speech" in loud audio and nothing in silence, like a recogniser would.
class LoudnessTranscriber : public BatchTranscribing
{
public:
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;
    std::function<void()> duringTranscription;
    std::function<QCoro::Task<void>(CancelToken)> hold; // awaited before answering
    int calls = 0;
    QString text = QStringLiteral("hello from the take");
    QList<RecordingSegment> segments; // of a take that holds speech
};

// A streaming recogniser: one update per fed buffer, a final segment at the end.
class CountingRealtimeTranscriber : public RealtimeTranscribing
{
public:
    Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                        TranscriptionConfig config) override;
    int sessions = 0;
};

class IdentityFormatter : public TranscriptionFormatting
{
public:
    QCoro::Task<QString> format(QString text, QString) override { co_return text; }
};

class ScriptedLLM : public LLMStreaming
{
public:
    LLMStream stream(const Model &, const QString &, const QString &) const override;
    QStringList pieces;
    std::exception_ptr failure;
};

class FakeModels : public RecorderModels
{
public:
    std::optional<Model> voiceModel(const QString &id) const override;
    std::optional<Model> languageModel(const Mode &mode) const override;
    QCoro::Task<KeyedLanguageModel> keyedLanguageModel(Mode mode) override
    {
        if (keyProblem)
            co_return KeyedLanguageModel{std::nullopt, keyProblem};
        co_return KeyedLanguageModel{languageModel(mode), std::nullopt};
    }
    bool modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const override;
    bool isVoiceModelInstalled(const QString &id) const override { return installed.contains(id); }
    void prepareVoiceModel(const Model &model, bool allowsFullCompute) override;
    void warmUpVoiceModel(const Model &, bool, bool) override {}
    QCoro::Task<void> releaseResidentVoiceModel() override;

    std::map<QString, Model> models;
    QSet<QString> installed;
    QSet<QString> cloudIds;
    std::optional<QString> keyProblem;   // why the language model's key could not be had
    QSet<QString> missingLanguageModels; // ids the library does not hold
    QStringList prepared;
    int releases = 0;
};

Mode localMode(const QString &key, const QString &modelId, bool realtime = false, const QString &language = "en");
Model localModel(const QString &id, bool realtime = false);

// A background task as the recorder asked for it.
struct BackgroundTaskRecord
{
    quint64 id = 0;
    QString name;
    std::function<void()> expiration;
    bool ended = false;
};

// Every real part of one recorder: container, shared state, database, take writer, capture
// engine, pipeline; only the recognisers and the model library are stand-ins.
struct RecorderRig
{
    // transcriber: the batch recogniser of the pipeline; `batch` when none.
    explicit RecorderRig(const QString &root, bool withEngine = true, int stallMs = 1500,
                         std::shared_ptr<BatchTranscribing> transcriber = nullptr);
    ~RecorderRig();

    QString root;
    QString container;
    QString recordingsPath;
    QString host = QStringLiteral("org.example.dictation");
    std::unique_ptr<DarwinNotifier> appSide;
    std::unique_ptr<DarwinNotifier> keyboardSide;
    std::unique_ptr<DarwinEventStream> heard;
    std::unique_ptr<Portal> portal;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<SettingsManager> settings;
    FakeModels models;
    std::unique_ptr<AudioCaptureEngine> engine;
    std::unique_ptr<AudioRecordingWriter> writer;
    std::unique_ptr<DatabaseManager> database;
    std::unique_ptr<RecordingRepository> repository;
    std::shared_ptr<LoudnessTranscriber> batch = std::make_shared<LoudnessTranscriber>();
    std::shared_ptr<CountingRealtimeTranscriber> realtime = std::make_shared<CountingRealtimeTranscriber>();
    std::shared_ptr<ScriptedLLM> llm = std::make_shared<ScriptedLLM>();
    std::unique_ptr<TranscriptionPipeline> pipeline;
    ManualClock timing; // sleeps wait until the test moves it past them
    bool appActive = true;
    bool microphone = true;
    bool cloudAllowed = true;
    double timeout = 0; // recordingTimeoutInterval as stored
    QList<RecorderCue> cues;
    QList<bool> idleTimerDisabled; // every setting of the switch, in order
    std::vector<BackgroundTaskRecord> backgroundTasks;
    // The recording activity, kept in the container; activityChanged runs after every change
    // of its file, as the activity program would see it.
    bool activitiesEnabled = true;
    std::function<void()> activityChanged;
    std::unique_ptr<LiveActivityManager> liveActivities;
    std::unique_ptr<Recorder> recorder;

    void useMode(const Mode &mode);
    // The notifications posted so far, in order, with whatever arrives within `quietMs`.
    QList<DarwinNotification> notifications(int quietMs = 300);
    // The same once every awaited one has arrived (a busy machine may be slow to deliver).
    QList<DarwinNotification> awaitNotifications(const QList<DarwinNotification> &awaited);
    // Appends what the keyboard side heard so far, but the portal's own updates.
    void takeHeard(QList<DarwinNotification> &out);
    PortalState shared() const { return portal->read(); }
    QStringList takeFolders() const;
    // The background tasks begun and not yet ended.
    std::vector<BackgroundTaskRecord *> openBackgroundTasks();
    // A file in the container named like a share program's copy, holding `seconds` of audio.
    QString sharedCopy(double seconds, float amplitude, const QString &suffix = "clip.wav") const;
};

void writeTone(const QString &path, double seconds, float amplitude);

// Plays a file into the private PulseAudio server's sink in real time, the event loop running
// meanwhile, and waits until the take writing under `recordings` has taken in what it heard
// (without a folder, only until the player ends: for a take that writes nothing).
void playHeard(const QString &file, const QString &recordings);

} // namespace sonavra::test
