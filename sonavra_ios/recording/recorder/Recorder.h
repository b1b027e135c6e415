#pragma once

#include "foundation/records/Recording.h"
#include "foundation/records/RecordingState.h"
#include "recording/audio/AsyncStream.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "foundation/async/Job.h"
#include "recording/recorder/RecorderModels.h"
#include "shell/bridge/DarwinNotification.h"
#include "shell/bridge/PortalRecords.h"
#include "transcription/RealtimeTranscriptionSession.h"
#include "foundation/async/Clock.h"
#include "transcription/TranscriptionRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonavra {

class AudioLevel;
class AudioRecordingWriter;
class DarwinNotifier;
class LiveActivityManager;
class ModeManager;
class Portal;
class RecordingRepository;
class SettingsManager;
class TranscriptionPipeline;

// The three cue sounds of a take.
enum class RecorderCue { start, stop, noResult };

// The platform around the recorder; every member has a working default.
struct RecorderEnvironment
{
    // Whether the application is in front (the compute allowance of a take started in it).
    std::function<bool()> isApplicationActive;
    // Whether the input can be opened: a missing or refused source stands for a refused
    // record permission. The default asks the audio system for an input device.
    std::function<bool()> microphoneAvailable;
    // Whether the organisation in force allows cloud models (true outside any organisation).
    std::function<bool()> cloudModelsEnabled;
    std::function<bool()> isLowPowerMode;
    // Plays a cue at the given volume; the shared sound service by default.
    std::function<void(RecorderCue, float volume)> playCue;
    // The inactivity timeout in seconds as stored ("recordingTimeoutInterval"); 0 or not a
    // number means 60 s, -1 never, and anything longer than Recorder::longestInactivityTimeout
    // counts as that. The default reads the app-group suite.
    std::function<double()> recordingTimeoutInterval;
    // The stored default playback behaviour, used when the mode says `auto`.
    std::function<MediaPlaybackBehavior()> storedPlaybackBehavior;
    // The idle-timer switch: while true the screen may not lock. The desktop's screen saver by
    // default.
    std::function<void(bool disabled)> setIdleTimerDisabled;
    // A background task keeps the work of a take going (the machine's suspend waits for it);
    // its identifier is never 0. The expiration runs when the system takes the time back. The
    // default holds a logind sleep delay lock per task.
    std::function<quint64(const QString &name, std::function<void()> expiration)> beginBackgroundTask;
    std::function<void(quint64 identifier)> endBackgroundTask;
    Clock *timing = nullptr; // the system clock when none
    // The app-group container's root: the only folder shared audio is taken from.
    QString containerPath;
};

// Runs dictation: owns the capture session, the recording state the keyboard mirrors, the take
// in progress and its hand-over to transcription, storage and delivery. Lives on the main
// thread; long work runs in cancellable jobs held in fields.
class Recorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasCaptureSession READ hasCaptureSession NOTIFY hasCaptureSessionChanged)
    Q_PROPERTY(QString recordingState READ recordingStateName NOTIFY recordingStateChanged)
    Q_PROPERTY(QList<float> waveformSamples READ waveformSampleList NOTIFY waveformSamplesChanged)
    Q_PROPERTY(QString displayText READ displayText NOTIFY displayTextChanged)
    Q_PROPERTY(bool hasCompletedRecording READ hasCompletedRecording NOTIFY completedRecordingChanged)
    Q_PROPERTY(int error READ errorCode NOTIFY errorChanged)
    Q_PROPERTY(bool hasActiveTake READ hasActiveTake NOTIFY activeTakeChanged)

public:
    static constexpr double longestInactivityTimeout = 24 * 3600; // s
    struct Collaborators
    {
        Portal *portal = nullptr;
        DarwinNotifier *notifier = nullptr;
        ModeManager *modeManager = nullptr;
        RecorderModels *models = nullptr;
        SettingsManager *settingsManager = nullptr;
        AudioCaptureEngine *audioCaptureEngine = nullptr;
        AudioRecordingWriter *audioWriter = nullptr;
        std::shared_ptr<RealtimeTranscribing> realtimeTranscriber; // may be null: no realtime text
        TranscriptionPipeline *transcriptionPipeline = nullptr;
        RecordingRepository *recordingRepository = nullptr;
        AudioLevel *audioLevel = nullptr;                   // may be null: the level frame could not be mapped
        LiveActivityManager *liveActivityManager = nullptr; // may be null: no Live Activity
    };

    // The take being recorded or processed.
    struct ActiveTake
    {
        TranscriptionRequest request;
        std::shared_ptr<RealtimeTranscriptionSession> realtimeSession;
        bool realtimeSessionCoversFullRecording = true;
        InvocationSource source = InvocationSource::app();
        CancelToken updateTask;
        std::optional<QCoro::Task<void>> updateLoop;
        ~ActiveTake();
        void stopRealtime();
    };

    Recorder(Collaborators collaborators, RecorderEnvironment environment = {}, QObject *parent = nullptr);
    ~Recorder() override;

    bool hasCaptureSession() const { return m_hasCaptureSession; }
    RecordingState recordingState() const { return m_recordingState; }
    QString recordingStateName() const { return rawValue(m_recordingState); }
    const std::vector<float> &waveformSamples() const { return m_waveformSamples; }
    QList<float> waveformSampleList() const { return QList<float>(m_waveformSamples.begin(), m_waveformSamples.end()); }
    const QString &displayText() const { return m_displayText; }
    const std::optional<Recording> &completedRecording() const { return m_completedRecording; }
    bool hasCompletedRecording() const { return m_completedRecording.has_value(); }
    const std::optional<RecordingError> &error() const { return m_error; }
    int errorCode() const { return m_error ? int(m_error->code()) : 0; }
    const ActiveTake *activeTake() const { return m_activeTake.get(); }
    bool hasActiveTake() const { return bool(m_activeTake); }
    bool isStarting() const { return m_recordingStartTask.isSet(); }
    bool isTranscribing() const { return m_transcriptionTask.isSet(); }
    // The background task held while the state is not idle; 0 when none.
    quint64 backgroundTask() const { return m_backgroundTask; }

    QCoro::Task<void> startRecording(InvocationSource source);
    QCoro::Task<std::optional<QString>> stopRecording(bool waitForResult);
    QCoro::Task<void> cancel();
    QCoro::Task<void> toggleCaptureSession();
    QCoro::Task<void> endCaptureSession();
    QCoro::Task<void> transcribeSharedFile(QString path);
    // Throws RecordingError or the error of the failed step.
    QCoro::Task<Recording> reprocess(Recording recording, Mode mode);
    void activeModeDidChange(const std::optional<Mode> &previous);
    // The footer's Pause and Resume: a take being recorded holds its audio back until resumed;
    // in any other state nothing changes.
    void pause();
    void resume();
    void setRecordingState(RecordingState state, bool publish);
    // The screen has shown the error (an alert closed): the next failure is reported afresh.
    void clearError();

    // Run at start-up before the first take: finishes saves a crash interrupted, stores a take
    // folder whose save never began but whose audio is on disk as a recording not yet
    // transcribed (under the mode its folder notes), and removes take folders without audio and
    // half-made takes of a shared copy that is still there (it is transcribed again). The shared
    // state no longer claims a take the last run left behind. Returns how many folders were
    // removed.
    int recoverInterruptedTakes();

    // The program quits: a take being recorded is stopped and stored as a stop would, its
    // transcription given `bound`; past it the take is left whole on disk for the next start to
    // store and transcribe. A shared file under way is cancelled at once and its copy kept.
    // Then the microphone is released and the shared state and activity say nothing runs.
    // Nothing starts afterwards.
    QCoro::Task<void> endForQuit(std::chrono::milliseconds bound);
    // At exit, whatever way it came: the shared state claims no capture session and no take.
    void clearSharedStateForExit();

    // Transcribes, with the active mode, the takes this start's recovery stored without text
    // (a quit or a crash came before their transcription).
    QCoro::Task<void> transcribeKeptTakes();
    // In a take folder whose recording was stored before it was transcribed.
    static constexpr const char *untranscribedMarkerName = ".untranscribed";
    // In a take's folder while the take is recorded: the name of the mode it is to be
    // transcribed with, so that a take kept after a crash is stored under its mode.
    static constexpr const char *takeModeFileName = ".mode";

    static QString joinRealtimeText(const RealtimeTranscriptionUpdate &update);
    // Why a take that finds no input it can capture is refused, as the user reads it.
    static QString noMicrophoneCause() { return QStringLiteral("no microphone input could be opened"); }
    // The level the keyboard draws for one waveform buffer: its largest value within 0...1.
    static float level(const std::vector<float> &buffer);

signals:
    void hasCaptureSessionChanged();
    void recordingStateChanged();
    void waveformSamplesChanged();
    void displayTextChanged();
    void completedRecordingChanged();
    void errorChanged();
    void activeTakeChanged();
    // A shared file was turned away because a take was busy; it is kept for a later try.
    void sharedFileDeferred(const QString &path);

private:
    // Lifecycle.
    void setError(std::optional<RecordingError> error);
    // A failure as it happens: told again even when it is the one already standing, since each
    // refused tap is answered on its own.
    void tellError(const RecordingError &error);
    void setDisplayText(const QString &text);
    void setCompletedRecording(std::optional<Recording> recording);
    void setWaveformSamples(std::vector<float> samples, bool alwaysNotify = false);
    void setHasCaptureSession(bool value);
    void reportFailure(const RecordingError &error);
    void reportFailure(const RecordingError &error, DarwinNotification notification);
    void post(DarwinNotification notification);
    void updatePortal(bool notify, const std::function<void(PortalState &)> &transform);
    void updateBackgroundTask();
    void endBackgroundTask();
    void scheduleInactivityTimeout();
    QCoro::Task<void> inactivityTimeout(std::chrono::milliseconds duration, CancelToken cancel);
    void playCue(RecorderCue cue);
    bool applicationActive() const;
    QCoro::Task<void> cancelCapture();
    QCoro::Task<void> cancelProcessing();
    void tearDownActiveTake();
    std::optional<QString> currentResultText() const;

    // Starting.
    bool requestMicrophoneAccess(const InvocationSource &source);
    bool preflightStart();
    QCoro::Task<void> runStart(InvocationSource source, CancelToken cancel);
    QCoro::Task<void> resetForNewTake();
    QCoro::Task<void> awaitFirstCapture(CancelToken cancel);
    QCoro::Task<void> showShortcutLiveActivity();
    QCoro::Task<std::optional<QString>> openRecordingSession(const InvocationSource &source);
    QCoro::Task<bool> beginTake(QString audioURL, InvocationSource source);
    TranscriptionRequest makeRequest(const QString &audioURL, const Mode &mode, const Model &voiceModel,
                                     bool allowsFullCompute, TranscriptionRequest::Target target) const;

    // Capture session.
    QCoro::Task<bool> startAudioCapture(bool allowsRecordOnlyFallback);
    QCoro::Task<void> stopAudioCapture();
    QCoro::Task<void> runStreams(AsyncStream<Samples> audio, AsyncStream<Samples> waveform,
                                 AsyncStream<CaptureInterruption> interruptions, CancelToken cancel);
    QCoro::Task<void> pumpAudio(AsyncStream<Samples> stream, CancelToken cancel);
    // Writes captured audio to the take's file and feeds the live transcription; false once the
    // recorder is gone.
    QCoro::Task<bool> deliverCaptured(Samples buffer);
    // The take's audio stopped reaching its file: the take is stopped and the user told why.
    QCoro::Task<void> endTakeForFailedWrite(QString reason);
    QCoro::Task<void> pumpWaveform(AsyncStream<Samples> stream, CancelToken cancel);
    QCoro::Task<void> watchInterruptions(AsyncStream<CaptureInterruption> stream, CancelToken cancel);

    // Processing and delivery.
    QCoro::Task<void> processActiveTake(CancelToken cancel);
    QCoro::Task<void> awaitTakeTail();
    QCoro::Task<bool> closeAudioFile(CancelToken cancel);
    QCoro::Task<std::optional<Transcript>> finishRealtimeSession(ActiveTake &take);
    // `languageModelProblem`: why the mode's language model was left out, told as the take's
    // failure once its text is stored.
    QCoro::Task<void> transcribe(TranscriptionRequest request, std::optional<Transcript> realtimeTranscript,
                                 CancelToken cancel, std::optional<QString> languageModelProblem = std::nullopt);
    void storeTakeKeepingAudio(RecordingMetadata &metadata);
    void showLanguageModelText(const QString &text);
    void deliver(const TranscriptionResult &result);
    // Reports the failure with its cause (a failed write of the take's audio before it, if any).
    // The take's folder is removed, or kept for the next start's recovery when `keepAudio` (the
    // audio is whole but the recording could not be stored) or when its audio was cut.
    QCoro::Task<void> failDelivery(std::exception_ptr error, bool keepAudio = false);
    // The failure as the user is told it: a RecordingError as it is, anything else as
    // "Recording failed" with its own message as the cause.
    static RecordingError asRecordingError(const std::exception &error);
    // The shared copy an imported take's folder was made from, if its marker names one.
    std::optional<QString> sharedCopyOf(const QString &takeFolder) const;
    void resetStateLeftByLastRun();
    void endProcessing();

    // Realtime text and mode changes.
    void setActiveTake(std::unique_ptr<ActiveTake> take);
    // Writes the active take's mode name into its folder.
    void noteTakeMode() const;
    static QCoro::Task<void> copyRealtimeUpdates(QPointer<Recorder> self, Channel<RealtimeTranscriptionUpdate> updates,
                                                 CancelToken cancel);
    void applyModeToActiveTake(const Mode &mode, const Model &voiceModel);
    void restartRealtimeSession(TranscriptionRequest request);
    std::shared_ptr<RealtimeTranscriptionSession> startRealtimeSession(const TranscriptionRequest &request) const;
    bool producesRealtimeText(const Mode &mode) const;

    // Shared files.
    QCoro::Task<void> transcribeImportedFile(QString path, bool allowsFullCompute, CancelToken cancel);
    QCoro::Task<TranscriptionRequest> makeSharedFileRequest(QString path, bool allowsFullCompute);
    void removeSharedFile(const QString &path);

    Collaborators m_c;
    RecorderEnvironment m_env;
    Clock *m_timing;

    bool m_hasCaptureSession = false;
    RecordingState m_recordingState = RecordingState::ready;
    std::vector<float> m_waveformSamples;
    QString m_displayText;
    std::optional<Recording> m_completedRecording;
    std::optional<RecordingError> m_error;
    std::unique_ptr<ActiveTake> m_activeTake;

    Job m_recordingStartTask;
    Job m_audioStreamTask;
    Job m_transcriptionTask;
    Job m_inactivityTask;
    // The producer sides handed to the engine, finished when the session closes.
    AudioContinuation m_audioContinuation;
    WaveformContinuation m_waveformContinuation;
    InterruptionContinuation m_interruptionContinuation;
    quint64 m_backgroundTask = 0; // 0: none
    bool m_lowPowerMode = false;
    bool m_endingProcessing = false;
    // The last take's recording reached the store (its folder), so its shared copy may go.
    std::optional<QString> m_storedFolder;
    // The last shared copy may go without a recording: the user cancelled it, or it holds no
    // audio that can be read.
    bool m_sharedFileDropped = false;
    // When the take was stopped, until the first buffer after it has given the take its end.
    std::optional<std::chrono::nanoseconds> m_tailStop;
    bool m_tailWritten = true;
    // The open capture has delivered a buffer.
    bool m_captureDelivered = false;
    // The engine said the session's capture stopped or was taken (its input went away): the
    // session is closed before the next take and opened anew.
    bool m_captureLost = false;
    // The take's audio stopped reaching its file. What the user is told about the take, whatever
    // else fails after it; the folder is kept for the next start unless the take is stored with
    // words.
    std::optional<RecordingError> m_writeFailure;
    // A shared file is being transcribed, from its first check until its copy is dealt with.
    bool m_shareUnderWay = false;
    // The program quits: nothing new starts, and what is cancelled keeps its audio.
    bool m_quitting = false;
    // Replaced takes whose update loop has not yet seen its cancellation.
    std::vector<std::unique_ptr<ActiveTake>> m_retiredTakes;
};

} // namespace sonavra
