/*
 * Runs the recording toggle for callers outside the app's screens and describes the shortcut that
 * offers it. perform() leaves the actual work to the controller and passes its text back.
 */
#include "shell/app/ToggleRecordingIntent.h"

#include "foundation/Bundle.h"
#include "shell/app/AppController.h"
#include "shell/bridge/LiveActivityManager.h"

namespace sonavra {

QCoro::Task<QString> ToggleRecordingIntent::perform(AppController &controller, LiveActivityManager &activities) const
{
    // Checked first, so no take starts or stops while activities are disabled.
    if (!activities.areActivitiesEnabled())
        throw IntentError(IntentError::Kind::liveActivitiesDisabled);
    co_return co_await controller.toggleRecording(modeName, releaseMic);
}

namespace SonaVraShortcuts {

QList<AppShortcut> appShortcuts()
{
    return {AppShortcut{ToggleRecordingIntent{},
                        {QStringLiteral("Toggle ") + Bundle::main().displayName() + QStringLiteral(" Recording")},
                        QStringLiteral("Toggle Recording"),
                        QStringLiteral("record.circle")}};
}

} // namespace SonaVraShortcuts

} // namespace sonavra
