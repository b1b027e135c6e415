#include "shell/app/AppController.h"
#include "foundation/async/Detach.h"

#include "foundation/async/Channel.h"
#include "foundation/Disk.h"
#include "foundation/HostApps.h"
#include "foundation/Log.h"
#include "models/ModelManager.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/bridge/SharedAudioFile.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "shell/app/StartupNotices.h"
#include "shell/app/ToggleRecordingIntent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrlQuery>

namespace sonavra {

namespace {

// How many transcriptions of a shared copy began in a process that never saw them end: a
// hidden file next to the copy, written before and removed after each one.
QString attemptsFile(const QString &copy)
{
    const QFileInfo info(copy);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".attempts"));
}

int unfinishedAttempts(const QString &copy)
{
    QFile file(attemptsFile(copy));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return qBound(0, file.readAll().trimmed().toInt(), 1000);
}

void noteAttempt(const QString &copy)
{
    QFile file(attemptsFile(copy));
    const int count = unfinishedAttempts(copy) + 1;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(count));
}

} // namespace

AppController *&sharedAppControllerSlot()
{
    static AppController *instance = nullptr;
    return instance;
}

AppController::AppController(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    m_keyboardWatch.setInterval(m_deps.keyboardCheckInterval);
    connect(&m_keyboardWatch, &QTimer::timeout, this, &AppController::checkKeyboard);
    detach(observe(), QStringLiteral("keyboard notification listener"));
}

AppController::~AppController()
{
    if (sharedAppControllerSlot() == this)
        sharedAppControllerSlot() = nullptr;
}

bool AppController::hasShared()
{
    return sharedAppControllerSlot() != nullptr;
}

void AppController::setReturnState(std::optional<ReturnState> state)
{
    if (!state)
        m_hostWindowAtEnd.reset();
    if (m_returnState == state)
        return;
    m_returnState = state;
    emit returnStateChanged();
}

QString AppController::returnStateName() const
{
    if (!m_returnState)
        return {};
    return *m_returnState == ReturnState::manual ? QStringLiteral("manual") : QStringLiteral("automatic");
}

QString AppController::recordingStateName() const
{
    return rawValue(m_deps.recorder ? m_deps.recorder->recordingState() : RecordingState::ready);
}

QCoro::Task<void> AppController::initialize()
{
    if (m_deps.skipInitialization || m_didInitialize)
        co_return;
    // The one start-up: later callers wait for the first one's work.
    if (!m_initializationTask.isSet())
        m_initializationTask.start([this](CancelToken) { return runStartup(); });
    QCoro::Task<void> waiting = m_initializationTask.wait();
    co_await waiting;
}

QCoro::Task<void> AppController::runStartup()
{
    QPointer<AppController> self(this);
    // The leftover activities end while the lists load; both are awaited before the take.
    QCoro::Task<void> endActivities = m_deps.liveActivityManager ? m_deps.liveActivityManager->endAll()
                                                                 : []() -> QCoro::Task<void> { co_return; }();
    QCoro::Task<void> models = m_deps.modelManager->loadModels();
    QCoro::Task<void> modes = m_deps.modeManager->loadModes(m_deps.settingsManager->settings().modeKeys);
    co_await std::move(models);
    co_await std::move(modes);
    if (!self)
        co_return;
    const QStringList keys = m_deps.modeManager->orderKeepingUnreadable(m_deps.modeManager->modeKeys(),
                                                                        m_deps.settingsManager->settings().modeKeys);
    if (keys != m_deps.settingsManager->settings().modeKeys)
        m_deps.settingsManager->adoptModeKeys(keys);
    co_await std::move(endActivities);
    if (!self)
        co_return;
    m_didInitialize = true;
    emit didInitializeChanged();
}

QCoro::Task<void> AppController::observe()
{
    if (!m_deps.notifier)
        co_return;
    QPointer<AppController> self(this);
    std::unique_ptr<DarwinEventStream> events = m_deps.notifier->events();
    for (;;) {
        const DarwinNotification notification = co_await events->next();
        if (!self)
            co_return;
        // The keyboard's look whether the app is there is answered at once, also while a take
        // is being started: a start that outlasts the look would have the keyboard take the app
        // for dead and open it again with its link, which the app takes as the stop.
        if (notification == DarwinNotification::ping) {
            m_deps.notifier->post(DarwinNotification::pong);
            continue;
        }
        // The others one after another, in the order they came.
        m_pendingNotifications.append(notification);
        if (!m_handlingNotifications)
            detach(handlePendingNotifications(), QStringLiteral("the keyboard's requests"));
    }
}

QCoro::Task<void> AppController::handlePendingNotifications()
{
    QPointer<AppController> self(this);
    m_handlingNotifications = true;
    while (!m_pendingNotifications.isEmpty()) {
        const DarwinNotification notification = m_pendingNotifications.takeFirst();
        try {
            co_await handle(notification);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("A request of the keyboard failed"), error);
        }
        if (!self)
            co_return;
    }
    m_handlingNotifications = false;
}

QCoro::Task<void> AppController::handle(DarwinNotification notification)
{
    switch (notification) {
    case DarwinNotification::ping:
        m_deps.notifier->post(DarwinNotification::pong);
        break;
    case DarwinNotification::portalUpdateFromKeyboard:
        m_deps.modeManager->syncActiveModeFromPortal();
        break;
    case DarwinNotification::toggleRecording: {
        const InvocationSource source = m_deps.portal->read().source;
        co_await toggleRecording(source, false);
        break;
    }
    case DarwinNotification::cancel:
        co_await initialize();
        co_await cancelFromKeyboard();
        break;
    default:
        break;
    }
}

void AppController::writeSourceApp()
{
    m_deps.portal->update(false, [](PortalState &state) { state.source = InvocationSource::app(); });
}

QCoro::Task<std::optional<QString>> AppController::toggleRecording(InvocationSource source, bool releaseMic)
{
    QPointer<AppController> self(this);
    co_await initialize();
    if (!self)
        co_return std::nullopt;
    if (source.kind() == InvocationSource::Kind::app) {
        setReturnState(std::nullopt);
        writeSourceApp();
    }
    RecorderControl *recorder = m_deps.recorder;
    if (!recorder) {
        Log::error(QStringLiteral("No recorder in this build; the toggle is ignored"));
        co_return std::nullopt;
    }
    std::optional<QString> result;
    const bool isShortcut = source.kind() == InvocationSource::Kind::shortcut;
    if (isIdle(recorder->recordingState())) {
        co_await recorder->start(source);
        if (isShortcut)
            result = QString();
    } else {
        result = co_await recorder->stop(isShortcut);
        if (releaseMic && self)
            co_await recorder->releaseMic();
    }
    if (self)
        emit recordingStateChanged();
    co_return result;
}

QCoro::Task<QString> AppController::toggleRecording(std::optional<QString> modeName, bool releaseMic)
{
    QPointer<AppController> self(this);
    co_await initialize();
    if (!self)
        co_return QString();
    if (modeName) {
        const std::optional<Mode> mode = m_deps.modeManager->mode(*modeName);
        // A mistyped name must not start a take in whatever mode happens to be active; a take
        // under way is still stopped.
        const bool starts = !(m_deps.recorder && isCapturing(m_deps.recorder->recordingState()));
        if (!mode && starts)
            throw IntentError(IntentError::Kind::unknownMode, *modeName);
        if (mode) {
            m_deps.modeManager->setActiveMode(*mode);
            m_deps.modeManager->publishModesToPortal();
        }
    }
    const InvocationSource shortcut = InvocationSource::shortcut();
    const std::optional<QString> text = co_await toggleRecording(shortcut, releaseMic);
    if (self && m_deps.recorder) {
        if (const std::optional<RecordingError> error = m_deps.recorder->error())
            throw *error;
    }
    co_return text.value_or(QString());
}

std::optional<QUrl> AppController::returnURL()
{
    const InvocationSource source = m_deps.portal->read().source;
    if (source.kind() != InvocationSource::Kind::keyboard || !source.hostBundleId())
        return std::nullopt;
    const QString bundleId = *source.hostBundleId();
    if (const std::optional<QString> link = hostAppReturnLink(bundleId)) {
        const QUrl url(*link, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            return url;
    }
    // A desktop program is not in the table of links: its window is raised instead.
    if (m_deps.raiseHostWindow)
        return std::nullopt;
    if (m_deps.reportEvent)
        m_deps.reportEvent(QStringLiteral("switch_back.missing"), {{QStringLiteral("bundle_id"), bundleId}});
    return std::nullopt;
}

std::optional<QString> AppController::hostWindow() const
{
    if (!m_deps.raiseHostWindow)
        return std::nullopt;
    const InvocationSource source = m_deps.portal->read().source;
    if (source.kind() != InvocationSource::Kind::keyboard || !source.hostBundleId()
        || hostAppReturnLink(*source.hostBundleId()))
        return std::nullopt;
    return source.hostBundleId();
}

QCoro::Task<void> AppController::openedFromKeyboard()
{
    QPointer<AppController> self(this);
    const std::optional<QUrl> url = returnURL();
    const std::optional<QString> window = url ? std::nullopt : hostWindow();
    setReturnState(url || window ? ReturnState::automatic : ReturnState::manual);
    const InvocationSource source = m_deps.portal->read().source;
    // The cover goes up before the take has begun; until it has, an idle recorder is no take
    // that ended.
    m_coverTakeStarting = true;
    co_await toggleRecording(source, false);
    if (!self)
        co_return;
    m_coverTakeStarting = false;
    const bool capturing = m_deps.recorder && isCapturing(m_deps.recorder->recordingState());
    if (!capturing) {
        setReturnState(std::nullopt);
        co_return;
    }
    // On a desktop the host is a program whose window is raised: now, in case the app's own
    // window took the focus on its way up, and again when the take ends, so that the keyboard is
    // in the field to type the text.
    if (window) {
        m_hostWindowAtEnd = window;
        if (!m_deps.raiseHostWindow(*window))
            setReturnState(ReturnState::manual);
    }
    if (url && m_deps.openURL) {
        const bool opened = co_await m_deps.openURL(*url);
        if (self && !opened)
            setReturnState(ReturnState::manual);
    }
}

void AppController::pauseRecording()
{
    if (m_deps.recorder) {
        m_deps.recorder->pause();
        emit recordingStateChanged();
    }
}

void AppController::resumeRecording()
{
    if (m_deps.recorder) {
        m_deps.recorder->resume();
        emit recordingStateChanged();
    }
}

QCoro::Task<void> AppController::cancelFromKeyboard()
{
    if (m_deps.recorder) {
        co_await m_deps.recorder->cancelFromKeyboard();
        emit recordingStateChanged();
    }
}

QCoro::Task<void> AppController::stopFromLink()
{
    QPointer<AppController> self(this);
    co_await initialize();
    if (!self)
        co_return;
    setReturnState(std::nullopt);
    writeSourceApp();
    if (!m_deps.recorder)
        co_return;
    co_await m_deps.recorder->stop(true);
    if (self && m_deps.recorder)
        co_await m_deps.recorder->releaseMic();
    if (self)
        emit recordingStateChanged();
}

QCoro::Task<AppController::LinkOutcome> AppController::transcribeFromLink(QUrl url)
{
    QPointer<AppController> self(this);
    co_await initialize();
    if (!self)
        co_return LinkOutcome{false, QStringLiteral("The app is closing")};
    const QUrlQuery query(url);
    if (!url.isValid() || !query.hasQueryItem(QStringLiteral("path")))
        co_return LinkOutcome{false, QStringLiteral("The link names no file (transcribe-file?path=FILE)")};
    const QString path = query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return LinkOutcome{false, QStringLiteral("No such file: ") + path};
    // The link names a file the app deletes after reading it: only the share program's copies.
    if (!SharedAudioFile::isAcceptedCopy(path, m_deps.containerRoot)) {
        Log::error(QStringLiteral("Refused to transcribe a file that is not a shared copy: ") + Log::sensitive(path));
        co_return LinkOutcome{false, QStringLiteral("Not a shared copy in the app's container "
                                                    "(shared_audio_<UUID>_<name> in %1): %2")
                                         .arg(m_deps.containerRoot, path)};
    }
    if (!m_deps.recorder) {
        Log::error(QStringLiteral("No recorder in this build; the shared file is kept"));
        co_return LinkOutcome{false, QStringLiteral("This build cannot record; the shared file is kept")};
    }
    if (m_sharesUnderWay.contains(path))
        co_return LinkOutcome{true, QStringLiteral("The shared file is already being transcribed")};
    // A take is under way: keep the copy and transcribe it once the take is over.
    if (!isIdle(m_deps.recorder->recordingState())) {
        deferShare(path);
        co_return LinkOutcome{true, QStringLiteral("A take is under way; the shared file is transcribed after it")};
    }
    m_deferredShares.removeAll(path); // this link takes it over
    const std::optional<QString> stored = co_await transcribeShare(path);
    if (!self)
        co_return LinkOutcome{false, QStringLiteral("The app is closing")};
    // Another share was still being set up: this one waits its turn with its copy kept.
    if (m_deferredShares.contains(path))
        co_return LinkOutcome{true,
                              QStringLiteral("Another share is under way; the shared file is transcribed after it")};
    emit recordingStateChanged();
    const std::optional<RecordingError> error = m_deps.recorder ? m_deps.recorder->error() : std::nullopt;
    // A take stored with its text is never a refusal: a sender that tried again would store it
    // twice. What failed on the way (the language model's rewrite) goes with the text. One
    // stored without any text (the transcription failed, no voice) is no success to print.
    if (stored && !stored->isEmpty())
        co_return LinkOutcome{true, *stored, error ? error->localizedDescription() : QString()};
    if (error)
        co_return LinkOutcome{false, error->localizedDescription()};
    // Ended before its recording was stored (the app is quitting): not a success.
    if (QFileInfo::exists(path) && !m_deferredShares.contains(path))
        co_return LinkOutcome{false, QStringLiteral("The app quit before the shared file was transcribed; "
                                                    "it is kept and transcribed at the next start")};
    co_return LinkOutcome{};
}

void AppController::recorderStateChanged()
{
    emit recordingStateChanged();
    updateKeyboardWatch();
    const bool takeOver = m_deps.recorder && !isCapturing(m_deps.recorder->recordingState());
    if (takeOver && m_returnState && !m_coverTakeStarting) {
        // The take the cover stood for has ended: the way back it promised is over, unless the
        // field's program cannot be brought back, when the user is asked to go back to it.
        std::optional<ReturnState> next;
        if (m_hostWindowAtEnd) {
            // The program the take was stopped from, when the keyboard moved on to another one.
            QString program = *m_hostWindowAtEnd;
            const InvocationSource source = m_deps.portal->read().source;
            if (source.kind() == InvocationSource::Kind::keyboard && source.hostBundleId())
                program = *source.hostBundleId();
            if (!m_deps.raiseHostWindow || !m_deps.raiseHostWindow(program))
                next = ReturnState::manual;
        }
        setReturnState(next);
    }
    scheduleDeferredShares();
}

void AppController::appDidBecomeActive()
{
    // A window opened after its keyboard take ended shows the home screen, not a promise to
    // take the user back.
    const bool capturing = m_deps.recorder && isCapturing(m_deps.recorder->recordingState());
    if (m_returnState == ReturnState::automatic && !m_coverTakeStarting && !capturing)
        setReturnState(std::nullopt);
}

void AppController::updateKeyboardWatch()
{
    const bool capturing = m_deps.recorder && isCapturing(m_deps.recorder->recordingState());
    if (!capturing || !m_deps.keyboardIsRunning
        || m_deps.portal->read().source.kind() != InvocationSource::Kind::keyboard) {
        m_keyboardWatch.stop();
        return;
    }
    // Only a keyboard that was there when its take began can go away under it; a take asked
    // for some other way (a test playing the keyboard, say) is left to its caller.
    if (!m_keyboardWatch.isActive() && m_deps.keyboardIsRunning())
        m_keyboardWatch.start();
}

void AppController::checkKeyboard()
{
    const bool capturing = m_deps.recorder && isCapturing(m_deps.recorder->recordingState());
    if (!capturing || m_deps.portal->read().source.kind() != InvocationSource::Kind::keyboard) {
        m_keyboardWatch.stop();
        return;
    }
    if (m_deps.keyboardIsRunning())
        return;
    m_keyboardWatch.stop();
    // Nobody is left to stop the take or to type its text: it ends here and is kept like a take
    // made in the app, in the history and on the clipboard, and the cover that promised the way
    // back goes.
    Log::info(QStringLiteral("The keyboard that started the take is gone; the take is stopped and kept"));
    detach(stopForGoneKeyboard(), QStringLiteral("the take of a keyboard that is gone"));
}

QCoro::Task<void> AppController::stopForGoneKeyboard()
{
    co_await toggleRecording(InvocationSource::app(), false);
}

void AppController::scheduleDeferredShares()
{
    if (m_deferredShares.isEmpty() || m_transcribingDeferredShares)
        return;
    // Not from inside the recorder's own state change: the next share starts from the loop.
    QTimer::singleShot(0, this, [this] {
        if (!m_transcribingDeferredShares && !m_deferredShares.isEmpty() && m_deps.recorder
            && isIdle(m_deps.recorder->recordingState()))
            detach(transcribeDeferredShares(), QStringLiteral("shares kept during a take"));
    });
}

QCoro::Task<std::optional<QString>> AppController::transcribeShare(QString path)
{
    QPointer<AppController> self(this);
    m_sharesUnderWay.insert(path);
    noteAttempt(path);
    std::exception_ptr failure;
    std::optional<QString> stored;
    try {
        stored = co_await m_deps.recorder->transcribeFile(path);
    } catch (...) {
        failure = std::current_exception();
    }
    QFile::remove(attemptsFile(path)); // it ended, one way or another, with the process alive
    if (self) {
        m_sharesUnderWay.remove(path);
        // Shares turned away while this one held the recorder go next.
        scheduleDeferredShares();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return stored;
}

void AppController::deferShare(const QString &path)
{
    // Also a share the recorder turned away while it was handed over (it is under way here).
    if (m_deferredShares.contains(path))
        return;
    Log::info(QStringLiteral("A take is under way; the shared file is kept and transcribed after it"));
    m_deferredShares.append(path);
}

QCoro::Task<void> AppController::prepareToQuit()
{
    // Enough for a take of a few minutes on the machine's own engine; a longer one keeps its
    // audio and is transcribed at the next start.
    constexpr std::chrono::seconds transcriptionBound{10};
    if (m_deps.recorder)
        co_await m_deps.recorder->endForQuit(transcriptionBound);
}

void AppController::clearSharedStateForExit()
{
    if (m_deps.recorder)
        m_deps.recorder->clearSharedStateForExit();
}

QCoro::Task<void> AppController::retryKeptShares(QStringList paths)
{
    QPointer<AppController> self(this);
    if (!m_deps.recorder)
        co_return;
    co_await initialize();
    if (!self || !m_deps.recorder)
        co_return;
    try {
        co_await m_deps.recorder->transcribeKeptTakes();
    } catch (const std::exception &error) {
        // An unavailable history: the shared copies below still get their turn or their notice.
        Log::write(QStringLiteral("The takes kept by the last run could not be transcribed"), error);
    }
    if (!self || paths.isEmpty())
        co_return;
    QStringList retried;
    for (const QString &path : paths) {
        // A copy whose transcription ended the process (a model that aborts, a crash) is tried
        // once more; the second time, it is left for the user instead of ending every start.
        if (unfinishedAttempts(path) >= kMaxUnfinishedShareAttempts) {
            const QString message = QStringLiteral(
                                        "The shared file %1 ended the program each time it was transcribed; it is "
                                        "kept as it is and not tried again at start. Share it again once its "
                                        "mode's model is mended, or remove it.")
                                        .arg(path);
            Log::error(message);
            if (m_deps.notices)
                m_deps.notices->tell(QStringLiteral("share:") + path, message);
            continue;
        }
        retried << path;
    }
    if (retried.isEmpty())
        co_return;
    Log::info(QStringLiteral("Transcribing %1 shared file(s) kept by the last run").arg(retried.size()));
    for (const QString &path : retried) {
        if (!m_deferredShares.contains(path) && !m_sharesUnderWay.contains(path))
            m_deferredShares.append(path);
    }
    if (!m_transcribingDeferredShares && isIdle(m_deps.recorder->recordingState()))
        co_await transcribeDeferredShares();
}

QCoro::Task<void> AppController::transcribeDeferredShares()
{
    QPointer<AppController> self(this);
    m_transcribingDeferredShares = true;
    while (self && m_deps.recorder && isIdle(m_deps.recorder->recordingState()) && !m_deferredShares.isEmpty()) {
        const QString path = m_deferredShares.takeFirst();
        if (!QFileInfo::exists(path) || m_sharesUnderWay.contains(path))
            continue;
        co_await transcribeShare(path);
        // Turned away again (another share holds the recorder): its end schedules the rest.
        if (self && m_deferredShares.contains(path))
            break;
    }
    if (self)
        m_transcribingDeferredShares = false;
}

QCoro::Task<void> AppController::handleDeepLink(QUrl url)
{
    co_await openLink(std::move(url));
}

QCoro::Task<AppController::LinkOutcome> AppController::openLink(QUrl url)
{
    const QString host = url.host();
    if (host == QStringLiteral("record")) {
        const InvocationSource app = InvocationSource::app();
        co_await toggleRecording(app, false);
    } else if (host == QStringLiteral("stop")) {
        co_await stopFromLink();
    } else if (host == QStringLiteral("keyboard")) {
        co_await openedFromKeyboard();
    } else if (host == QStringLiteral("transcribe-file")) {
        co_return co_await transcribeFromLink(std::move(url));
    } else {
        Log::info(QStringLiteral("Unknown deeplink action: ") + host);
        co_return LinkOutcome{false, QStringLiteral("Unknown action \"%1\"; the actions are record, stop, keyboard "
                                                    "and transcribe-file")
                                         .arg(host)};
    }
    co_return LinkOutcome{};
}

} // namespace sonavra
