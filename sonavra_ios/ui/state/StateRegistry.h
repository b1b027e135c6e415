#pragma once

#include "foundation/records/Organization.h"

#include <QPointer>
#include <QSettings>

#include <functional>
#include <optional>

class QJSEngine;

namespace sonavra {

class AppController;
class HistoryManager;
class ModeManager;
class ModelManager;
class OnboardingManager;
class Recorder;
class RouteManager;
class SettingsManager;
class StatsManager;

// The application's state objects as the screens see them. The program fills it once at
// start-up; a screen test fills it with managers over temporary folders. The objects stay
// owned by whoever made them and must outlive every QML engine that reads them.
struct StateObjects
{
    QPointer<AppController> appController;
    QPointer<Recorder> recorder;
    QPointer<ModeManager> modeManager;
    QPointer<SettingsManager> settingsManager;
    QPointer<RouteManager> routeManager;
    QPointer<OnboardingManager> onboardingManager;
    QPointer<HistoryManager> historyManager;
    QPointer<ModelManager> modelManager;
    QPointer<StatsManager> statsManager;
    QPointer<QSettings> standardDefaults; // the app's own defaults store
    QPointer<QSettings> appGroupDefaults; // the suite shared with the keyboard
    // The organization policy in force as far as is known; none outside any organization. Called
    // on the window's thread, so it must answer at once: the program's keeps what its last read
    // of the keyring said.
    std::function<std::optional<OrganizationVaultData>()> organizationPolicy;
    // Calls `changed` on `receiver`'s thread whenever a read brings another policy, until the
    // receiver is gone; unset where the policy never changes.
    std::function<void(QObject *receiver, std::function<void()> changed)> onOrganizationPolicyChanged;
    // Asks for the stored policy to be read again; its answer comes through the above.
    std::function<void()> refreshOrganizationPolicy;
};

// Where each singleton of Sonavra.State takes its object from when an engine first asks.
class StateRegistry
{
public:
    static const StateObjects &objects();
    static void set(const StateObjects &objects);
    static void clear();

    // The object, or null after telling the engine which one is missing.
    template <typename T>
    static T *require(QJSEngine *engine, QPointer<T> StateObjects::*member, const char *name)
    {
        T *object = (objects().*member).data();
        if (!object)
            reportMissing(engine, name);
        return object;
    }

private:
    static void reportMissing(QJSEngine *engine, const char *name);
};

} // namespace sonavra
