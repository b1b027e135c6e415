/*
 * Presents the AppController to QML: its state as properties, its actions as methods, its
 * asynchronous commands as tasks. The wrapper holds a reference and copies no state, so getters
 * ask the controller on each read and its signals are passed on as change notices. The controller
 * must therefore outlive this object.
 */
#include "ui/state/AppControllerState.h"

#include "foundation/Bundle.h"
#include "shell/app/AppController.h"
#include "shell/app/StartupNotices.h"
#include "ui/state/Command.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

AppControllerState::AppControllerState(AppController &controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    connect(&controller, &AppController::returnStateChanged, this, &AppControllerState::returnStateChanged);
    connect(&controller, &AppController::recordingStateChanged, this, &AppControllerState::recordingStateChanged);
    connect(&controller, &AppController::didInitializeChanged, this, &AppControllerState::didInitializeChanged);
    // The controller may have no notices; startupNotice() then reads empty and dismissing does
    // nothing.
    if (StartupNotices *notices = controller.notices())
        connect(notices, &StartupNotices::currentChanged, this, &AppControllerState::startupNoticeChanged);
}

AppControllerState *AppControllerState::create(QQmlEngine *, QJSEngine *engine)
{
    AppController *controller = StateRegistry::require(engine, &StateObjects::appController, "AppController");
    // Makes a new wrapper for the engine that asks; without a registered controller QML gets null.
    return controller ? new AppControllerState(*controller) : nullptr;
}

ReturnStateEnum::Value AppControllerState::returnState() const
{
    return ReturnStateEnum::from(m_controller.returnState());
}

RecordingStateEnum::Value AppControllerState::recordingState() const
{
    const RecorderControl *recorder = m_controller.recorder();
    // Without a recorder the state reads as ready, so QML needs no separate case for it.
    return RecordingStateEnum::from(recorder ? recorder->recordingState() : RecordingState::ready);
}

bool AppControllerState::didInitialize() const
{
    return m_controller.didInitialize();
}

QString AppControllerState::displayName() const
{
    return Bundle::main().displayName();
}

QCoro::QmlTask AppControllerState::toggleRecording()
{
    // A missing text becomes an empty string, so QML can't tell a recording without a result from
    // one with empty text.
    return commandResult(m_controller.toggleRecording(InvocationSource::app(), false),
                         [](const std::optional<QString> &text) { return QVariant(text.value_or(QString())); });
}

QCoro::QmlTask AppControllerState::handleDeepLink(const QUrl &url)
{
    return commandResult(m_controller.handleDeepLink(url));
}

QString AppControllerState::startupNotice() const
{
    const StartupNotices *notices = m_controller.notices();
    return notices ? notices->current() : QString();
}

void AppControllerState::dismissStartupNotice()
{
    if (StartupNotices *notices = m_controller.notices())
        notices->dismissCurrent();
}

void AppControllerState::pauseRecording()
{
    m_controller.pauseRecording();
}

void AppControllerState::resumeRecording()
{
    m_controller.resumeRecording();
}

void AppControllerState::dismissReturnState()
{
    // An empty optional stands for no return state, so dismissing is the same as clearing it.
    m_controller.setReturnState(std::nullopt);
}

} // namespace sonavra
