#pragma once

#include "foundation/records/Organization.h"
#include "support/TempDir.h"

#include <QString>

#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QSettings;
class QQuickItem;
class QQuickWindow;

namespace sonavra {
class AppController;
class DatabaseManager;
class HistoryManager;
class ModeManager;
class ModelManager;
class OnboardingManager;
class Recorder;
class RouteManager;
class SettingsManager;
class StatsManager;
} // namespace sonavra

namespace sonavra::test {

// The application's state objects, real ones, over a fresh temporary folder: a database file
// and recordings folder, the modes folder, the settings file, the defaults store, the shared
// state file and the model folders. The registry holds them while the fixture lives, so a
// screen loaded after construction reads these managers. Nothing is started: no capture, no
// network, no start-up tasks.
class StateFixture
{
public:
    StateFixture();
    ~StateFixture();
    StateFixture(const StateFixture &) = delete;
    StateFixture &operator=(const StateFixture &) = delete;

    const IsolatedDirs &dirs() const;
    QString databasePath() const;
    QString recordingsPath() const;
    QString modesPath() const;
    QString settingsPath() const;

    AppController &appController();
    Recorder &recorder();
    ModeManager &modeManager();
    SettingsManager &settingsManager();
    RouteManager &routeManager();
    OnboardingManager &onboardingManager();
    HistoryManager &historyManager();
    ModelManager &modelManager();
    StatsManager &statsManager();
    DatabaseManager &database();
    // The app's defaults store and the suite shared with the keyboard, both files of the folder.
    QSettings &defaults();
    QSettings &sharedDefaults();
    // Whether the recorder finds a microphone to open (none at first).
    void setMicrophoneAvailable(bool available);
    // The organization policy the screens see from now on (none at first).
    void setOrganizationPolicy(std::optional<OrganizationVaultData> policy);

    // Loads a QML file (a "qrc:/…" URL or a path) into a fresh engine; the engine lives until
    // the next load or the fixture's end. Null when the file did not load; the QML errors are
    // then in `lastErrors`.
    QObject *load(const QString &url);
    QObject *loadComponent(const QByteArray &qml);
    QQmlApplicationEngine *engine() const;
    QString lastErrors() const;
    // Saves the window of the loaded screen to build/screens/<area>/<name>.png; a name that ends
    // in "-light" or "-dark" fails the test unless the theme is in that scheme.
    static void saveScreen(QQuickWindow *window, const QString &area, const QString &name);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace sonavra::test
