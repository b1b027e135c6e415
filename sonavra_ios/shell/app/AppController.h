#pragma once

#include "foundation/async/Job.h"

#include "shell/app/RecorderControl.h"
#include "shell/bridge/DarwinNotification.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

class DarwinNotifier;
class LiveActivityManager;
class ModeManager;
class ModelManager;
class Portal;
class Recorder;
class RecordingRepository;
class SettingsManager;
class StartupNotices;
class AppController;

// The slot of AppController::shared(); empty until it is first used.
AppController *&sharedAppControllerSlot();

// The application's composition root for everything that is not a screen: it builds the
// shared state handle, the recorder and the state managers once, finishes their start-up
// exactly once, and listens to the keyboard program.
class AppController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString returnState READ returnStateName NOTIFY returnStateChanged)
    Q_PROPERTY(QString recordingState READ recordingStateName NOTIFY recordingStateChanged)
    Q_PROPERTY(bool didInitialize READ didInitialize NOTIFY didInitializeChanged)

public:
    enum class ReturnState { manual, automatic };

    struct Dependencies
    {
        Portal *portal = nullptr;
        DarwinNotifier *notifier = nullptr;
        SettingsManager *settingsManager = nullptr;
        ModelManager *modelManager = nullptr;
        ModeManager *modeManager = nullptr;
        RecorderControl *recorder = nullptr; // none until a recorder is built into the program
        // The recorder behind `recorder` as the screens observe it: its take, level and text.
        Recorder *observedRecorder = nullptr;
        LiveActivityManager *liveActivityManager = nullptr;
        // Opens another program's link; answers whether it could.
        std::function<QCoro::Task<bool>(QUrl)> openURL;
        // Brings a desktop program's window forward by the program's name (the keyboard names
        // its host so); answers whether it could. Empty where one program cannot raise another.
        std::function<bool(QString program)> raiseHostWindow;
        // Whether a keyboard program is running; empty where the app cannot tell.
        std::function<bool()> keyboardIsRunning;
        // How often a take the keyboard started looks whether that keyboard is still there.
        std::chrono::milliseconds keyboardCheckInterval{2000};
        // Reports a usage event with its attributes to the error reports.
        std::function<void(QString event, QVariantMap attributes)> reportEvent;
        QString containerRoot; // where the share program's copies are
        // What the start found wrong, told on screen once; none in a test host that has no screen.
        StartupNotices *notices = nullptr;
        bool skipInitialization = false; // a test host that drives the parts itself
    };

    explicit AppController(Dependencies dependencies, QObject *parent = nullptr);
    ~AppController() override;

    // The one instance of the program, built with the program's own parts on first use.
    static AppController &shared();
    static bool hasShared();

    Portal &portal() const { return *m_deps.portal; }
    RecorderControl *recorder() const { return m_deps.recorder; }
    Recorder *observedRecorder() const { return m_deps.observedRecorder; }
    ModeManager &modeManager() const { return *m_deps.modeManager; }
    ModelManager &modelManager() const { return *m_deps.modelManager; }
    SettingsManager &settingsManager() const { return *m_deps.settingsManager; }
    LiveActivityManager *liveActivityManager() const { return m_deps.liveActivityManager; }
    StartupNotices *notices() const { return m_deps.notices; }

    void setHostWindowRaiser(std::function<bool(QString program)> raise) { m_deps.raiseHostWindow = std::move(raise); }

    const std::optional<ReturnState> &returnState() const { return m_returnState; }
    void setReturnState(std::optional<ReturnState> state);
    QString returnStateName() const;
    QString recordingStateName() const;
    bool didInitialize() const { return m_didInitialize; }

    // Every caller awaits the same one start-up.
    QCoro::Task<void> initialize();

    // The keyboard's, the app's and the shortcut's toggle.
    QCoro::Task<std::optional<QString>> toggleRecording(InvocationSource source, bool releaseMic);
    // The toggle intent: selects the named mode, toggles as a shortcut, throws the recorder's
    // RecordingError; the empty text when a take was started.
    QCoro::Task<QString> toggleRecording(std::optional<QString> modeName, bool releaseMic);
    // The home screen's Pause and Resume of the running take.
    void pauseRecording();
    void resumeRecording();
    std::optional<QUrl> returnURL();
    QCoro::Task<void> openedFromKeyboard();
    QCoro::Task<void> handleDeepLink(QUrl url);
    // The same, with the outcome for a sender that waits (the command line): the refusal or
    // failure, or a note such as a share kept for after the take.
    struct LinkOutcome
    {
        LinkOutcome() = default;
        LinkOutcome(bool ok, QString message, QString warning = {})
            : ok(ok), message(std::move(message)), warning(std::move(warning))
        {}
        bool ok = true;
        QString message; // empty when there is nothing to say
        // What went wrong although the request was carried out (a stored share whose
        // language-model rewrite failed); empty when nothing did.
        QString warning;
    };
    QCoro::Task<LinkOutcome> openLink(QUrl url);
    QCoro::Task<void> handle(DarwinNotification notification);

    // Tells observers that the recorder's state may have changed; a share kept during a take
    // is transcribed once the recorder is idle again.
    void recorderStateChanged();
    // The app's window became the active one.
    void appDidBecomeActive();
    // A shared copy that arrived while a take was busy: kept, and transcribed after the take,
    // in arrival order.
    void deferShare(const QString &path);
    QStringList deferredShares() const { return m_deferredShares; }
    // Shared copies an earlier run kept because their recording was never stored (a full
    // disk, a missing model, a crash): transcribed one after another once the app is ready,
    // after the takes an earlier run stored before their text. A copy whose transcription
    // ended the process twice is left with a message instead.
    QCoro::Task<void> retryKeptShares(QStringList paths);
    static constexpr int kMaxUnfinishedShareAttempts = 2;
    // The program quits: the take in progress is stopped and stored (its transcription given
    // a bound), a share under way is cancelled with its copy kept, the microphone released.
    QCoro::Task<void> prepareToQuit();
    // After the event loop has ended: nothing is left claiming a capture session.
    void clearSharedStateForExit();

signals:
    void returnStateChanged();
    void recordingStateChanged();
    void didInitializeChanged();

private:
    QCoro::Task<void> runStartup();
    QCoro::Task<void> observe();
    QCoro::Task<void> handlePendingNotifications();
    QCoro::Task<void> cancelFromKeyboard();
    QCoro::Task<void> stopFromLink();
    QCoro::Task<LinkOutcome> transcribeFromLink(QUrl url);
    void writeSourceApp();
    QCoro::Task<void> transcribeDeferredShares();
    // The keyboard's host named as a desktop program this desktop can raise; none otherwise.
    std::optional<QString> hostWindow() const;
    // Runs the kept shares from the event loop once the recorder is idle.
    void scheduleDeferredShares();
    // Watches the keyboard behind a take it started for as long as the take captures.
    void updateKeyboardWatch();
    void checkKeyboard();
    QCoro::Task<void> stopForGoneKeyboard();

    Dependencies m_deps;
    std::optional<ReturnState> m_returnState;
    // The program whose window comes forward again when the keyboard's take leaves capturing.
    std::optional<QString> m_hostWindowAtEnd;
    // Set while a take asked for by the keyboard is being started under its cover.
    bool m_coverTakeStarting = false;
    // The keyboard's notifications that wait for the one being handled.
    QList<DarwinNotification> m_pendingNotifications;
    bool m_handlingNotifications = false;
    bool m_didInitialize = false;
    QTimer m_keyboardWatch;
    Job m_initializationTask;
    QStringList m_deferredShares;
    bool m_transcribingDeferredShares = false;
    // Copies whose transcription has begun. The recorder turns busy only after its first
    // suspension, so a link and the start's retry of kept copies could both begin on one copy.
    QSet<QString> m_sharesUnderWay;
    QCoro::Task<std::optional<QString>> transcribeShare(QString path);
};

} // namespace sonavra
