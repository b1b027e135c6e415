#pragma once

#include "foundation/records/Appearance.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

class QQmlApplicationEngine;

namespace sonavra {

class AppController;
struct LaunchRequest;
class HistoryManager;
class OnboardingManager;
class RouteManager;
class StatsManager;
struct StateObjects;

// The application entry: owns the state objects that live as long as the window, shows the
// onboarding screen until onboarding is complete and the home screen afterwards, runs the
// three start-up tasks and hands every link and intent to the controller.
class SonavraApp : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool showWindow = true; // false: the state objects and tasks only (tests)
        bool runStartupTasks = true;
        // The window appears without taking the focus: the start was asked for by the keyboard,
        // whose field keeps the focus while the app records.
        bool showWithoutActivating = false;
    };

    explicit SonavraApp(QObject *parent = nullptr);
    // The options a start of the program with this request runs with.
    static Options optionsFor(const LaunchRequest &request);
    SonavraApp(Options options, QObject *parent = nullptr);
    ~SonavraApp() override;

    AppController &appController() const { return *m_appController; }
    RouteManager &routeManager() const { return *m_routeManager; }
    HistoryManager &historyManager();
    OnboardingManager &onboardingManager();
    StatsManager &statsManager();
    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    ColorSchemePreference colorSchemePreference() const;

    // Builds the window's content and starts the start-up tasks. False when the root screen
    // could not be created.
    bool show();

    // A request of a later start of the program, or of this one's own command line.
    QCoro::Task<QJsonObject> handleRequest(QJsonObject request);
    // Each link gets its own task; the call returns at once.
    void openURL(const QUrl &url);

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Brings the window forward: a later start that only opens the app.
    void bringToFront();
    QCoro::Task<void> startupSequence();
    // Every state object, the lazy ones created now.
    StateObjects stateObjects();

    Options m_options;
    AppController *m_appController = nullptr;
    std::unique_ptr<RouteManager> m_routeManager;
    std::unique_ptr<HistoryManager> m_historyManager;
    std::unique_ptr<OnboardingManager> m_onboardingManager;
    std::unique_ptr<StatsManager> m_statsManager;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    bool m_started = false;
};

} // namespace sonavra
