#pragma once

#include "ToolbarStates.h"

#include "foundation/records/RecordingState.h"
#include "platform/keyboardkit/KeyboardContext.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace keyboard {

// The waits of the toolbar; tests shorten them.
struct ToolbarTiming
{
    std::chrono::milliseconds probeTimeout{250};
    std::chrono::milliseconds probeRetryDelay{250};
    std::chrono::milliseconds setupPause{100};
    std::chrono::milliseconds modeNameVisible{3000};
    std::chrono::milliseconds suggestionsLinger{2000};
    std::chrono::milliseconds noticeVisible{3000};
    // How long after the keyboard started the app a silent app counts as still starting.
    std::chrono::milliseconds appLaunchGrace{15000};
    // How long the app has to react to a tap before the keyboard asks whether it is there at all.
    std::chrono::milliseconds appReactionWait{1000};
    // How often a key that waits on the app's transcript asks whether the app is still there: it
    // takes no taps while it waits, so nothing else would notice an app that died meanwhile.
    std::chrono::milliseconds workingCheckInterval{2000};
    // How often a key that shows a take looks whether the app still runs: a killed app answers
    // neither the stop nor Cancel, and the key would show its take until the next tap.
    std::chrono::milliseconds appCheckInterval{1000};
    // How long a result waits for a newly focused field to be connected before it is typed anyway.
    std::chrono::milliseconds fieldConnectWait{2000};
};

// The state behind the keyboard's toolbar: it mirrors the app's recording state from the shared
// state file, turns presses of the dictation key, Cancel and the mode switcher into requests to
// the app (a write to the shared state plus a notification), shows the app's failures as notices
// and types finished transcripts into the focused field. Main thread only.
class SonaToolbarManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the controller")
    Q_PROPERTY(keyboard::ActionStateEnum::Value actionState READ actionStateValue NOTIFY actionStateChanged)
    Q_PROPERTY(keyboard::AuxiliaryStateEnum::Value auxiliaryState READ auxiliaryStateValue NOTIFY auxiliaryStateChanged)
    Q_PROPERTY(bool hasActiveMode READ hasActiveMode NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeName READ activeModeName NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeIconName READ activeModeIconName NOTIFY activeModeChanged)
    Q_PROPERTY(int modeCount READ modeCount NOTIFY modesChanged)
    Q_PROPERTY(bool hasCaptureSession READ hasCaptureSession NOTIFY hasCaptureSessionChanged)
    Q_PROPERTY(bool modeNameIsDisplayed READ modeNameIsDisplayed NOTIFY modeNameIsDisplayedChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY noticeChanged)
    Q_PROPERTY(bool buttonOutline READ buttonOutline NOTIFY buttonOutlineChanged)
    Q_PROPERTY(bool isViewVisible READ isViewVisible NOTIFY isViewVisibleChanged)

public:
    // A status notice over the slot: an error of the app's take, or a model being recompiled.
    struct ToolbarNotice
    {
        enum class Kind { error, recompiling };
        Kind kind = Kind::recompiling;
        sonavra::RecordingError::Code error = sonavra::RecordingError::recordingFailed;
        // The system's words for a failed take, as the app reported them; shown instead of the
        // general text.
        QString reason;

        static ToolbarNotice failure(sonavra::RecordingError::Code code, QString reason = {})
        {
            return {Kind::error, code, std::move(reason)};
        }
        static ToolbarNotice recompilingModel() { return {Kind::recompiling, {}, {}}; }
        bool operator==(const ToolbarNotice &other) const
        {
            return kind == other.kind
                   && (kind == Kind::recompiling || (error == other.error && reason == other.reason));
        }
    };

    using Timing = ToolbarTiming;

    SonaToolbarManager(QString instanceID, sonavra::keyboardkit::KeyboardContext &context,
                       const sonavra::keyboardkit::FeedbackSettings &feedbackSettings, sonavra::Portal &portal,
                       sonavra::DarwinNotifier &notifier, QSettings &defaults, Timing timing = {},
                       QObject *parent = nullptr);

    ActionState actionState() const { return m_actionState; }
    AuxiliaryState auxiliaryState() const { return m_auxiliaryState; }
    ActionStateEnum::Value actionStateValue() const { return ActionStateEnum::from(m_actionState); }
    AuxiliaryStateEnum::Value auxiliaryStateValue() const { return AuxiliaryStateEnum::from(m_auxiliaryState); }
    const std::optional<sonavra::PortalMode> &activeMode() const { return m_activeMode; }
    bool hasActiveMode() const { return m_activeMode.has_value(); }
    QString activeModeName() const;
    QString activeModeIconName() const { return m_activeMode ? m_activeMode->iconName : QString(); }
    const QList<sonavra::PortalMode> &modes() const { return m_modes; }
    int modeCount() const { return int(m_modes.size()); }
    bool hasCaptureSession() const { return m_hasCaptureSession; }
    bool modeNameIsDisplayed() const { return m_modeNameIsDisplayed; }
    const std::optional<ToolbarNotice> &notice() const { return m_notice; }
    bool hasNotice() const { return m_notice.has_value(); }
    QString noticeText() const;
    QString noticeSymbol() const;
    bool buttonOutline() const { return !m_hasCaptureSession && m_actionState == ActionState::ready; }
    bool actionButtonIsToggling() const { return m_actionButtonIsToggling; }
    const std::optional<QString> &hostBundleIdentifier() const { return m_hostBundleIdentifier; }
    void setHostBundleIdentifier(const std::optional<QString> &host) { m_hostBundleIdentifier = host; }
    bool isViewVisible() const { return m_isViewVisible; }
    // Whether the app runs now, asked without a round trip to it (its instance lock); none: the
    // key learns of a dead app only from taps it does not answer.
    void setAppIsRunning(std::function<bool()> check);
    void setViewVisible(bool visible);
    bool didSetup() const { return m_didSetup; }
    const QString &instanceID() const { return m_instanceID; }
    sonavra::Portal &portal() const { return m_portal; }

    QCoro::Task<void> setUpIfNeeded();
    QCoro::Task<void> validateSharedState();
    // Checks the shared state against a live app unless a check is already under way: on every
    // appearance of the keyboard and after a tap that the app has to answer.
    void checkLiveness();
    bool isCheckingLiveness() const { return m_validating; }
    void apply(const sonavra::PortalState &state);
    void insertPendingResult(const sonavra::PortalState &state);
    void handle(sonavra::DarwinNotification notification);
    // The field told its text: a result held back until it did is typed now.
    void fieldDidTellContext();
    void keyboardDidDisappear();

    // The dictation key: start, stop or cancel a take. openApp brings the app forward.
    void actionButtonTapped(const std::function<void()> &openApp);
    Q_INVOKABLE void cancelTapped();
    Q_INVOKABLE void switchMode(int step);
    void showModeName(bool animated);
    void updateSuggestions(const QStringList &suggestions);
    // Hides an error notice after its time; restarted whenever the notice changes.
    void scheduleNoticeDismissal();
    Q_INVOKABLE void dismissNotice();
    void setStates(std::optional<ActionState> action, std::optional<AuxiliaryState> auxiliary);

    // The text of a notice, as the toolbar shows it.
    static QString noticeText(const ToolbarNotice &notice);
    static QString noticeSymbol(const ToolbarNotice &notice);

signals:
    void actionStateChanged();
    void auxiliaryStateChanged();
    void activeModeChanged();
    void modesChanged();
    void hasCaptureSessionChanged();
    void modeNameIsDisplayedChanged();
    void noticeChanged();
    void buttonOutlineChanged();
    void isViewVisibleChanged();
    // The animated changes (the toolbar curve) and feedback the view renders.
    void feedbackRequested(const QString &haptic, const QString &audio);

private:
    void startRecording(const std::function<void()> &openApp);
    // Opens the app for the take the key asks for, and gives it time to start.
    void launchApp(const std::function<void()> &openApp);
    void stopRecording();
    void setNotice(const std::optional<ToolbarNotice> &notice);
    void setModeNameIsDisplayed(bool displayed);
    void setActiveMode(const std::optional<sonavra::PortalMode> &mode);
    void setHasCaptureSession(bool value);
    void failure(sonavra::RecordingError::Code code, const QString &reason = {});
    void playFeedback(const QString &haptic, const QString &audio);
    bool predictiveSuggestionsEnabled() const;
    bool autocapitalizeInsertEnabled() const;
    QCoro::Task<bool> probeOnce();
    bool appLaunching() const;
    void insertNow(const sonavra::PendingResult &result);
    void updateWorkingWatch();
    void updateAppWatch();
    void checkAppIsRunning();
    // The state says a take is under way that nobody serves: the key is idle again, and the
    // user is told the take failed when the key showed it.
    void resetLostTake();
    // Starts the app for a start tap that asked an app nobody serves; false when there is none.
    bool openAppForUnansweredStart();
    static bool needsProbe(const sonavra::PortalState &state);

    QString m_instanceID;
    sonavra::keyboardkit::KeyboardContext &m_context;
    const sonavra::keyboardkit::FeedbackSettings &m_feedback;
    sonavra::Portal &m_portal;
    sonavra::DarwinNotifier &m_notifier;
    QSettings &m_defaults;
    Timing m_timing;

    ActionState m_actionState = ActionState::ready;
    AuxiliaryState m_auxiliaryState = AuxiliaryState::modeSwitcher;
    std::optional<sonavra::PortalMode> m_activeMode;
    QList<sonavra::PortalMode> m_modes;
    bool m_hasCaptureSession = false;
    bool m_modeNameIsDisplayed = true;
    std::optional<ToolbarNotice> m_notice;
    bool m_actionButtonIsToggling = false;
    std::optional<QString> m_hostBundleIdentifier;
    bool m_isViewVisible = false;
    bool m_didSetup = false;
    bool m_settingUp = false;
    bool m_validating = false;
    bool m_awaitingContext = false;
    bool m_passMissed = false;
    bool m_resultAwaitsField = false;
    // Set while the app the keyboard just started has not been heard from yet.
    QDeadlineTimer m_appLaunch{QDeadlineTimer::Forever};
    bool m_appLaunchPending = false;
    // How the last start tap would open the app, while the app it asked instead has not answered.
    std::function<void()> m_openAppIfUnanswered;
    // Results already typed (newest last), so that one whose clearing failed is not typed twice.
    QList<QUuid> m_insertedIds;
    static constexpr qsizetype kRememberedIds = 16;

    QTimer m_modeNameDismiss;
    QTimer m_autocompleteDismiss;
    QTimer m_noticeDismiss;
    QTimer m_appReaction;
    QTimer m_workingWatch;
    QTimer m_appWatch;
    std::function<bool()> m_appIsRunning;
    QTimer m_fieldWait;
};

} // namespace keyboard
