#include "SonaToolbarManager.h"

#include "InsertionText.h"
#include "LivenessProbe.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/async/Detach.h"

#include <QCoreApplication>

#include <QCoro/QCoroTimer>

namespace keyboard {

using sonavra::DarwinNotification;
using sonavra::InvocationSource;
using sonavra::PortalState;
using sonavra::RecordingError;
using sonavra::RecordingState;

SonaToolbarManager::SonaToolbarManager(QString instanceID, sonavra::keyboardkit::KeyboardContext &context,
                                       const sonavra::keyboardkit::FeedbackSettings &feedbackSettings,
                                       sonavra::Portal &portal, sonavra::DarwinNotifier &notifier, QSettings &defaults,
                                       Timing timing, QObject *parent)
    : QObject(parent)
    , m_instanceID(std::move(instanceID))
    , m_context(context)
    , m_feedback(feedbackSettings)
    , m_portal(portal)
    , m_notifier(notifier)
    , m_defaults(defaults)
    , m_timing(timing)
{
    const PortalState state = m_portal.read();
    m_hasCaptureSession = state.hasCaptureSession;
    const ToolbarStates states = toolbarStatesFor(state.recordingState);
    m_actionState = states.action;
    m_auxiliaryState = states.auxiliary;
    m_modes = state.modes;
    for (const sonavra::PortalMode &mode : m_modes) {
        if (mode.key == state.activeModeKey) {
            m_activeMode = mode;
            break;
        }
    }

    for (QTimer *timer : {&m_modeNameDismiss, &m_autocompleteDismiss, &m_noticeDismiss, &m_appReaction})
        timer->setSingleShot(true);
    connect(&m_appReaction, &QTimer::timeout, this, &SonaToolbarManager::checkLiveness);
    connect(&m_workingWatch, &QTimer::timeout, this, &SonaToolbarManager::checkLiveness);
    connect(this, &SonaToolbarManager::actionStateChanged, this, &SonaToolbarManager::updateWorkingWatch);
    connect(this, &SonaToolbarManager::isViewVisibleChanged, this, &SonaToolbarManager::updateWorkingWatch);
    connect(&m_appWatch, &QTimer::timeout, this, &SonaToolbarManager::checkAppIsRunning);
    connect(this, &SonaToolbarManager::actionStateChanged, this, &SonaToolbarManager::updateAppWatch);
    connect(this, &SonaToolbarManager::isViewVisibleChanged, this, &SonaToolbarManager::updateAppWatch);
    m_fieldWait.setSingleShot(true);
    // A field that never tells its text gets the result all the same, as it stands.
    connect(&m_fieldWait, &QTimer::timeout, this, [this] {
        if (m_resultAwaitsField)
            insertPendingResult(m_portal.read());
    });
    connect(&m_modeNameDismiss, &QTimer::timeout, this, [this] { setModeNameIsDisplayed(false); });
    connect(&m_autocompleteDismiss, &QTimer::timeout, this,
            [this] { setStates(std::nullopt, AuxiliaryState::modeSwitcher); });
    connect(&m_noticeDismiss, &QTimer::timeout, this, &SonaToolbarManager::dismissNotice);
    connect(this, &SonaToolbarManager::noticeChanged, this, &SonaToolbarManager::scheduleNoticeDismissal);
    connect(this, &SonaToolbarManager::actionStateChanged, this, &SonaToolbarManager::buttonOutlineChanged);
    connect(this, &SonaToolbarManager::hasCaptureSessionChanged, this, &SonaToolbarManager::buttonOutlineChanged);
}

QString SonaToolbarManager::activeModeName() const
{
    return m_activeMode ? m_activeMode->name : QCoreApplication::translate("SonaToolbarView", "Default");
}

void SonaToolbarManager::setViewVisible(bool visible)
{
    if (visible == m_isViewVisible)
        return;
    m_isViewVisible = visible;
    emit isViewVisibleChanged();
}

QCoro::Task<void> SonaToolbarManager::setUpIfNeeded()
{
    if (m_didSetup || m_settingUp)
        co_return;
    m_settingUp = true;
    QPointer<SonaToolbarManager> self(this);
    co_await validateSharedState();
    if (!self)
        co_return;
    co_await QCoro::sleepFor(m_timing.setupPause);
    if (!self)
        co_return;
    showModeName(false);
    m_didSetup = true;
    m_settingUp = false;
}

bool SonaToolbarManager::needsProbe(const PortalState &state)
{
    if (state.pendingResult)
        return false;
    return state.hasCaptureSession || state.recordingState != RecordingState::ready;
}

QCoro::Task<bool> SonaToolbarManager::probeOnce()
{
    // The stream is opened before the ping goes out, so the answer cannot be missed.
    std::unique_ptr<sonavra::DarwinEventStream> stream = m_notifier.events();
    const bool answered = co_await pingApp(m_notifier, *stream, m_timing.probeTimeout);
    co_return answered;
}

QCoro::Task<void> SonaToolbarManager::validateSharedState()
{
    if (m_validating)
        co_return;
    m_validating = true;
    QPointer<SonaToolbarManager> self(this);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            co_await QCoro::sleepFor(m_timing.probeRetryDelay);
            if (!self)
                co_return;
        }
        if (!needsProbe(m_portal.read())) {
            m_validating = false;
            co_return;
        }
        const bool answered = co_await probeOnce();
        if (!self)
            co_return;
        if (answered) {
            m_validating = false;
            co_return;
        }
    }
    m_validating = false;
    // An app the keyboard has just started may not answer before its window is up; the take it
    // was asked for is still coming.
    if (appLaunching())
        co_return;
    if (openAppForUnansweredStart())
        co_return;
    // The state says a take is under way, but nobody answers for it.
    resetLostTake();
}

bool SonaToolbarManager::openAppForUnansweredStart()
{
    // A tap asked the app the shared state named for a take, and nobody is there: the take is
    // still wanted, so the app is started for it as if there had been no capture session.
    if (!m_openAppIfUnanswered || m_actionState != ActionState::recording)
        return false;
    const std::function<void()> openApp = std::exchange(m_openAppIfUnanswered, nullptr);
    m_appReaction.stop();
    m_portal.update(false, [](PortalState &state) {
        state.recordingState = RecordingState::recording;
        state.hasCaptureSession = false;
    });
    setHasCaptureSession(false);
    launchApp(openApp);
    m_notifier.post(DarwinNotification::portalUpdateFromKeyboard);
    return true;
}

void SonaToolbarManager::resetLostTake()
{
    m_openAppIfUnanswered = nullptr;
    m_appReaction.stop();
    const bool keyShowedTake = m_actionState != ActionState::ready;
    m_portal.update(false, [](PortalState &state) {
        state.recordingState = RecordingState::ready;
        state.hasCaptureSession = false;
    });
    const PortalState state = m_portal.read();
    apply(state);
    // A text the app left before it went is still typed, and that take did not fail.
    insertPendingResult(state);
    // The key showed a take that will never end: the user is told it failed.
    if (keyShowedTake && !state.pendingResult)
        failure(RecordingError::recordingFailed);
}

void SonaToolbarManager::setAppIsRunning(std::function<bool()> check)
{
    m_appIsRunning = std::move(check);
    updateAppWatch();
}

void SonaToolbarManager::updateAppWatch()
{
    if (m_appIsRunning && m_actionState != ActionState::ready && m_isViewVisible) {
        if (!m_appWatch.isActive())
            m_appWatch.start(m_timing.appCheckInterval);
    } else {
        m_appWatch.stop();
    }
}

void SonaToolbarManager::checkAppIsRunning()
{
    // An app the keyboard has just started takes its lock only once it is under way.
    if (!m_appIsRunning || m_actionState == ActionState::ready || appLaunching() || m_appIsRunning())
        return;
    sonavra::Log::info(QStringLiteral("The app is gone under the take the key shows; the key is idle again"));
    m_appWatch.stop();
    if (!openAppForUnansweredStart())
        resetLostTake();
}

void SonaToolbarManager::updateWorkingWatch()
{
    if (m_actionState == ActionState::working && m_isViewVisible) {
        if (!m_workingWatch.isActive())
            m_workingWatch.start(m_timing.workingCheckInterval);
    } else {
        m_workingWatch.stop();
    }
}

bool SonaToolbarManager::appLaunching() const
{
    return m_appLaunchPending && !m_appLaunch.hasExpired();
}

void SonaToolbarManager::checkLiveness()
{
    if (m_validating)
        return;
    sonavra::detach(validateSharedState(), QStringLiteral("the keyboard's check of the app"));
}

void SonaToolbarManager::setStates(std::optional<ActionState> action, std::optional<AuxiliaryState> auxiliary)
{
    const ActionState nextAction = action.value_or(m_actionState);
    const AuxiliaryState nextAuxiliary = auxiliary.value_or(m_auxiliaryState);
    if (nextAction != m_actionState) {
        m_actionState = nextAction;
        emit actionStateChanged();
    }
    if (nextAuxiliary != m_auxiliaryState) {
        m_auxiliaryState = nextAuxiliary;
        emit auxiliaryStateChanged();
    }
}

void SonaToolbarManager::apply(const PortalState &state)
{
    ToolbarStates target = toolbarStatesFor(state.recordingState);
    // A key that turned red on the keyboard's own request stays red while the app starts up.
    if (state.recordingState == RecordingState::initializing && m_actionState == ActionState::recording)
        target = {ActionState::recording, AuxiliaryState::cancel};
    if (target.action != m_actionState)
        setStates(target.action, std::nullopt);
    if (m_auxiliaryState != AuxiliaryState::autocomplete && m_auxiliaryState != target.auxiliary)
        setStates(std::nullopt, target.auxiliary);
    if (state.modes != m_modes) {
        m_modes = state.modes;
        emit modesChanged();
    }
    std::optional<sonavra::PortalMode> active;
    for (const sonavra::PortalMode &mode : state.modes) {
        if (mode.key == state.activeModeKey) {
            active = mode;
            break;
        }
    }
    setActiveMode(active);
    setHasCaptureSession(state.hasCaptureSession);
}

void SonaToolbarManager::insertPendingResult(const PortalState &state)
{
    if (state.source.kind() != InvocationSource::Kind::keyboard)
        return;
    if (!m_isViewVisible)
        return;
    if (!state.pendingResult)
        return;
    if (m_awaitingContext) {
        m_passMissed = true; // the insertion under way looks again when it is done
        return;
    }
    // The spacing and case follow the text before the cursor as it is now, not as the field
    // last told it.
    m_awaitingContext = true;
    QPointer<SonaToolbarManager> self(this);
    const sonavra::PendingResult result = *state.pendingResult;
    m_context.textDocumentProxy().refreshContext([self, result] {
        if (!self)
            return;
        self->m_awaitingContext = false;
        self->insertNow(result);
        // A pass that came while the field was being asked.
        if (std::exchange(self->m_passMissed, false))
            self->insertPendingResult(self->m_portal.read());
    });
}

void SonaToolbarManager::insertNow(const sonavra::PendingResult &result)
{
    // The field may have lost the focus while it was being asked; the result then waits.
    if (!m_isViewVisible)
        return;
    sonavra::keyboardkit::TextDocumentProxy &proxy = m_context.textDocumentProxy();
    // A field that is still being connected (the input method daemon just started, say) would
    // lose the text; it is typed once the field has spoken.
    if (!proxy.hasToldContext() && !m_fieldWait.isActive() && !m_resultAwaitsField) {
        m_resultAwaitsField = true;
        m_fieldWait.start(m_timing.fieldConnectWait);
        return;
    }
    m_resultAwaitsField = false;
    m_fieldWait.stop();
    const std::optional<QString> before = proxy.documentContextBeforeInput();
    setStates(ActionState::ready, std::nullopt);

    // A result whose clearing write failed is offered again; it is typed once all the same.
    const bool typedBefore = m_insertedIds.contains(result.id);
    if (!typedBefore) {
        const std::optional<QString> text = insertionText(result, before, autocapitalizeInsertEnabled());
        if (text) {
            setStates(std::nullopt, AuxiliaryState::modeSwitcher);
            // No field took it (the focus went elsewhere on the way): the result stays for the
            // next field the keyboard appears in.
            if (!proxy.insertText(*text))
                return;
            const std::optional<QString> after = proxy.documentContextBeforeInput();
            if (before == after)
                m_notifier.post(DarwinNotification::pasteInsertFailed);
        }
        m_insertedIds.append(result.id);
        if (m_insertedIds.size() > kRememberedIds)
            m_insertedIds.removeFirst();
    }
    m_portal.update(false, [&result](PortalState &s) {
        if (s.pendingResult && s.pendingResult->id == result.id)
            s.pendingResult.reset();
    });
}

void SonaToolbarManager::fieldDidTellContext()
{
    if (m_resultAwaitsField && m_context.textDocumentProxy().hasToldContext())
        insertPendingResult(m_portal.read());
}

void SonaToolbarManager::handle(DarwinNotification notification)
{
    // Whatever the app says, it is up.
    m_appLaunchPending = false;
    m_openAppIfUnanswered = nullptr;
    m_appReaction.stop();
    switch (notification) {
    case DarwinNotification::portalUpdateFromApp: {
        const PortalState state = m_portal.read();
        apply(state);
        insertPendingResult(state);
        break;
    }
    case DarwinNotification::modelRecompiling:
        setNotice(ToolbarNotice::recompilingModel());
        break;
    case DarwinNotification::modelRecompiled:
        if (m_notice == ToolbarNotice::recompilingModel())
            dismissNotice();
        break;
    case DarwinNotification::recordingRejected:
        failure(RecordingError::modelNotFound);
        break;
    case DarwinNotification::recordingFailed:
        // The app wrote why before it said so.
        failure(RecordingError::recordingFailed, m_portal.read().failureReason.value_or(QString()));
        break;
    case DarwinNotification::noVoiceDetected:
        failure(RecordingError::noVoiceDetected);
        break;
    case DarwinNotification::networkUnavailable:
        failure(RecordingError::networkUnavailable);
        break;
    default:
        break;
    }
}

void SonaToolbarManager::failure(RecordingError::Code code, const QString &reason)
{
    setStates(ActionState::ready, std::nullopt);
    const ToolbarNotice notice = ToolbarNotice::failure(code, reason);
    if (m_notice == notice) {
        // The same failure again: its wait starts anew.
        scheduleNoticeDismissal();
        return;
    }
    setNotice(notice);
}

void SonaToolbarManager::keyboardDidDisappear()
{
    setViewVisible(false);
    m_resultAwaitsField = false;
    m_fieldWait.stop();
    m_autocompleteDismiss.stop();
    m_modeNameDismiss.stop();
}

void SonaToolbarManager::actionButtonTapped(const std::function<void()> &openApp)
{
    if (m_actionButtonIsToggling)
        return;
    m_actionButtonIsToggling = true;
    playFeedback(QStringLiteral("mediumImpact"), QStringLiteral("input"));
    m_modeNameDismiss.stop();
    setModeNameIsDisplayed(false);
    // Only the start this tap makes may still need the app opened.
    m_openAppIfUnanswered = nullptr;
    switch (m_actionState) {
    case ActionState::ready:
        startRecording(openApp);
        break;
    case ActionState::recording:
        stopRecording();
        break;
    case ActionState::working:
        m_notifier.post(DarwinNotification::cancel);
        break;
    }
    m_actionButtonIsToggling = false;
    // A tap the app has to answer: an app that died mid-take leaves a state nobody serves, and
    // the key must not stay stuck on it. An app that reacts in time is not asked.
    if (!appLaunching())
        m_appReaction.start(m_timing.appReactionWait);
}

void SonaToolbarManager::startRecording(const std::function<void()> &openApp)
{
    // The last take's failure is over with the new take, and its notice would hide the new
    // take's Cancel.
    if (m_notice && m_notice->kind == ToolbarNotice::Kind::error)
        dismissNotice();
    setStates(ActionState::recording, AuxiliaryState::cancel);
    bool hadCaptureSession = false;
    const std::optional<QString> host = m_hostBundleIdentifier;
    // A capture session the app left when it was killed is nobody's: the app is started instead.
    const bool appGone = m_appIsRunning && !appLaunching() && !m_appIsRunning();
    const bool changed = m_portal.update(false, [&](PortalState &state) {
        if (appGone)
            state.hasCaptureSession = false;
        hadCaptureSession = state.hasCaptureSession;
        state.recordingState = RecordingState::recording;
        state.pendingResult.reset();
        state.source = InvocationSource::keyboard(host);
    });
    if (appGone)
        setHasCaptureSession(false);
    if (hadCaptureSession) {
        // The session may be one a dead app left (a Cancel it never answered, say): should
        // nobody answer this request either, the app is opened for the take after all.
        m_openAppIfUnanswered = openApp;
        m_notifier.post(DarwinNotification::toggleRecording);
        return;
    }
    launchApp(openApp);
    if (changed)
        m_notifier.post(DarwinNotification::portalUpdateFromKeyboard);
}

void SonaToolbarManager::launchApp(const std::function<void()> &openApp)
{
    if (!openApp)
        return;
    m_appLaunchPending = true;
    m_appLaunch.setRemainingTime(m_timing.appLaunchGrace);
    openApp();
}

void SonaToolbarManager::stopRecording()
{
    setStates(ActionState::working, AuxiliaryState::cancel);
    const std::optional<QString> host = m_hostBundleIdentifier;
    m_portal.update(false, [&](PortalState &state) {
        state.recordingState = RecordingState::processing;
        state.source = InvocationSource::keyboard(host);
    });
    m_notifier.post(DarwinNotification::toggleRecording);
}

void SonaToolbarManager::cancelTapped()
{
    m_openAppIfUnanswered = nullptr;
    const bool takeRunning = m_actionState != ActionState::ready;
    if (takeRunning)
        m_notifier.post(DarwinNotification::cancel);
    playFeedback(QStringLiteral("mediumImpact"), QStringLiteral("delete"));
    setStates(ActionState::ready, AuxiliaryState::modeSwitcher);
    m_portal.update(!takeRunning, [](PortalState &state) {
        state.recordingState = RecordingState::ready;
        state.pendingResult.reset();
    });
    // The app answers a cancel; one that died under the take leaves its capture session in the
    // state, and the next tap would ask nobody to record instead of starting the app.
    if (takeRunning && !appLaunching())
        m_appReaction.start(m_timing.appReactionWait);
}

void SonaToolbarManager::switchMode(int step)
{
    if (m_modes.isEmpty())
        return;
    playFeedback(QStringLiteral("selectionChanged"), QStringLiteral("input"));
    qsizetype index = 0;
    if (m_activeMode) {
        for (qsizetype i = 0; i < m_modes.size(); ++i) {
            if (m_modes[i].key == m_activeMode->key) {
                index = i;
                break;
            }
        }
    }
    const qsizetype n = m_modes.size();
    const qsizetype next = ((index + step) % n + n) % n;
    const sonavra::PortalMode mode = m_modes[next];
    setActiveMode(mode);
    showModeName(true);
    m_portal.update(true, [&mode](PortalState &state) { state.activeModeKey = mode.key; });
}

void SonaToolbarManager::showModeName(bool)
{
    m_modeNameDismiss.stop();
    setModeNameIsDisplayed(true);
    m_modeNameDismiss.start(m_timing.modeNameVisible);
}

void SonaToolbarManager::updateSuggestions(const QStringList &suggestions)
{
    if (m_auxiliaryState == AuxiliaryState::cancel)
        return;
    m_autocompleteDismiss.stop();
    if (predictiveSuggestionsEnabled() && !suggestions.isEmpty()) {
        setStates(std::nullopt, AuxiliaryState::autocomplete);
        return;
    }
    if (m_auxiliaryState == AuxiliaryState::autocomplete)
        m_autocompleteDismiss.start(m_timing.suggestionsLinger);
}

void SonaToolbarManager::scheduleNoticeDismissal()
{
    m_noticeDismiss.stop();
    if (!m_notice || m_notice->kind == ToolbarNotice::Kind::recompiling)
        return;
    m_noticeDismiss.start(m_timing.noticeVisible);
}

void SonaToolbarManager::dismissNotice()
{
    setNotice(std::nullopt);
}

void SonaToolbarManager::setNotice(const std::optional<ToolbarNotice> &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

void SonaToolbarManager::setModeNameIsDisplayed(bool displayed)
{
    if (displayed == m_modeNameIsDisplayed)
        return;
    m_modeNameIsDisplayed = displayed;
    emit modeNameIsDisplayedChanged();
}

void SonaToolbarManager::setActiveMode(const std::optional<sonavra::PortalMode> &mode)
{
    if (mode == m_activeMode)
        return;
    m_activeMode = mode;
    emit activeModeChanged();
}

void SonaToolbarManager::setHasCaptureSession(bool value)
{
    if (value == m_hasCaptureSession)
        return;
    m_hasCaptureSession = value;
    emit hasCaptureSessionChanged();
}

void SonaToolbarManager::playFeedback(const QString &haptic, const QString &audio)
{
    emit feedbackRequested(m_feedback.isHapticFeedbackEnabled ? haptic : QString(),
                           m_feedback.isAudioFeedbackEnabled ? audio : QString());
}

bool SonaToolbarManager::predictiveSuggestionsEnabled() const
{
    // The app writes the suite from its own process: read what is on disk now.
    m_defaults.sync();
    return sonavra::UserDefaults::boolValue(m_defaults, QStringLiteral("predictiveSuggestionsEnabled"), false);
}

bool SonaToolbarManager::autocapitalizeInsertEnabled() const
{
    m_defaults.sync();
    return sonavra::UserDefaults::boolValue(m_defaults, QStringLiteral("autocapitalizeInsertEnabled"), true);
}

QString SonaToolbarManager::noticeText() const
{
    return m_notice ? noticeText(*m_notice) : QString();
}

QString SonaToolbarManager::noticeSymbol() const
{
    return m_notice ? noticeSymbol(*m_notice) : QString();
}

QString SonaToolbarManager::noticeText(const ToolbarNotice &notice)
{
    const char *context = "SonaToolbarView";
    if (notice.kind == ToolbarNotice::Kind::recompiling)
        return QCoreApplication::translate(context, "Recompiling model...");
    if (!notice.reason.isEmpty())
        return notice.reason.front().toUpper() + notice.reason.mid(1);
    switch (notice.error) {
    case RecordingError::modelNotFound:
        return QCoreApplication::translate(context, "Recording unavailable");
    case RecordingError::networkUnavailable:
        return QCoreApplication::translate(context, "No internet connection");
    case RecordingError::noVoiceDetected:
        return QCoreApplication::translate(context, "No words detected");
    default:
        return QCoreApplication::translate(context, "Something went wrong");
    }
}

QString SonaToolbarManager::noticeSymbol(const ToolbarNotice &notice)
{
    if (notice.kind == ToolbarNotice::Kind::recompiling)
        return QStringLiteral("sparkles");
    switch (notice.error) {
    case RecordingError::networkUnavailable:
        return QStringLiteral("wifi.slash");
    case RecordingError::noVoiceDetected:
        return QStringLiteral("nosign");
    default:
        return QStringLiteral("exclamationmark.triangle");
    }
}

} // namespace keyboard
