#include "app/SonavraApp.h"

#include "foundation/async/Detach.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "history/DatabaseManager.h"
#include "history/HistoryManager.h"
#include "history/OrganizationAccount.h"
#include "history/OrganizationPolicyCache.h"
#include "history/OrganizationStatsService.h"
#include "history/RecordingRepository.h"
#include "history/StatsManager.h"
#include "platform/crash/CrashReporter.h"
#include "platform/keyboardkit/X11Windows.h"
#include "shell/app/AppController.h"
#include "shell/app/LaunchRequest.h"
#include "models/ModelManager.h"
#include "recording/recorder/Recorder.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/app/RecordingSpotlightService.h"
#include "shell/app/ToggleRecordingIntent.h"
#include "shell/app/WindowFit.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/onboarding/DeviceModel.h"
#include "ui/settings/SettingsConfig.h"
#include "ui/state/StateRegistry.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sonavra_StatePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_ModelsModesPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

namespace sonavra {

SonavraApp::SonavraApp(QObject *parent) : SonavraApp(Options{}, parent) {}

SonavraApp::SonavraApp(Options options, QObject *parent) : QObject(parent), m_options(options)
{
    m_appController = &AppController::shared();
    // On an X11 desktop the keyboard names its host by program, whose window is raised at the end
    // of its take. Wayland lets no program raise another's window, so there the user goes back
    // by hand.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland") && keyboardkit::hasX11Display())
        m_appController->setHostWindowRaiser([](QString program) { return keyboardkit::raiseWindowOf(program); });
    m_routeManager = std::make_unique<RouteManager>();
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &SonavraApp::onApplicationStateChanged);
    }
}

namespace {

QCoro::Task<void> releaseVoiceModel(ModelManager &models)
{
    try {
        co_await models.releaseResidentVoiceModel();
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Could not release the voice model at exit"), error);
    }
}

} // namespace

SonavraApp::~SonavraApp()
{
    // The window goes first: its screens read the state objects until then.
    m_engine.reset();
    StateRegistry::clear();
    // A voice model still loading on a worker would finish into engines that are gone by then.
    if (m_appController)
        QCoro::waitFor(releaseVoiceModel(m_appController->modelManager()));
}

StateObjects SonavraApp::stateObjects()
{
    StateObjects objects;
    objects.appController = m_appController;
    objects.recorder = m_appController->observedRecorder();
    objects.modeManager = &m_appController->modeManager();
    objects.settingsManager = &m_appController->settingsManager();
    objects.modelManager = &m_appController->modelManager();
    objects.routeManager = m_routeManager.get();
    objects.onboardingManager = &onboardingManager();
    objects.historyManager = &historyManager();
    objects.statsManager = &statsManager();
    objects.standardDefaults = &UserDefaults::standard();
    objects.appGroupDefaults = &UserDefaults::appGroup();
    // Never the keyring itself: the screens read the policy on the window's thread.
    objects.organizationPolicy = [] { return OrganizationPolicyCache::shared().current(); };
    objects.onOrganizationPolicyChanged = [](QObject *receiver, std::function<void()> changed) {
        QObject::connect(&OrganizationPolicyCache::shared(), &OrganizationPolicyCache::changed, receiver,
                         std::move(changed));
    };
    objects.refreshOrganizationPolicy = [] { OrganizationPolicyCache::shared().refresh(); };
    return objects;
}

ColorSchemePreference SonavraApp::colorSchemePreference() const
{
    const QString raw = UserDefaults::standard().value(QStringLiteral("colorSchemePreference")).toString();
    return colorSchemePreferenceFromRaw(raw).value_or(ColorSchemePreference::system);
}

HistoryManager &SonavraApp::historyManager()
{
    if (!m_historyManager) {
        m_historyManager = std::make_unique<HistoryManager>(RecordingRepository());
        m_historyManager->startObservation();
    }
    return *m_historyManager;
}

OnboardingManager &SonavraApp::onboardingManager()
{
    if (!m_onboardingManager) {
        // The device model that picks the flow is a setting: a desktop's machine name never
        // names a phone with an Action button, so it always gives the Control Center flow.
        const bool actionButton = DeviceModel::hasActionButton(UserDefaults::standard());
        m_onboardingManager = std::make_unique<OnboardingManager>(actionButton ? onboarding::FlowKind::actionButton
                                                                               : onboarding::FlowKind::controlCenter);
    }
    return *m_onboardingManager;
}

StatsManager &SonavraApp::statsManager()
{
    if (!m_statsManager)
        m_statsManager = std::make_unique<StatsManager>();
    return *m_statsManager;
}

bool SonavraApp::show()
{
    // The lazy managers are created with the first frame; the screens take every state object
    // from the registry.
    registerConfigurationDefaults(UserDefaults::standard(), UserDefaults::appGroup());
    StateRegistry::set(stateObjects());
    if (m_options.showWindow) {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // The screens' modules are compiled in, their QML under qrc:/Sonavra/<Area>.
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        bool failed = false;
        // Only for this load: the engine outlives the local the connection writes to.
        const QMetaObject::Connection watch = connect(m_engine.get(), &QQmlApplicationEngine::objectCreationFailed,
                                                      this, [&failed] { failed = true; });
        if (m_options.showWithoutActivating)
            m_engine->setInitialProperties({{QStringLiteral("visible"), false}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Sonavra/App/qml/Main.qml")));
        disconnect(watch);
        if (failed || m_engine->rootObjects().isEmpty())
            return false;
        if (auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first())) {
            // The phone's size where the screen holds it; a smaller screen gets the window scaled
            // to fit, so nothing the first start shows lies below its edge.
            if (const QScreen *screen = window->screen())
                window->resize(fittedWindowSize(screen->availableGeometry().size()));
            if (m_options.showWithoutActivating) {
                // Read by the X11 platform when the window is mapped: the window manager then
                // leaves the focus where it is.
                window->setProperty("_q_showWithoutActivating", true);
                // Nor does it cover the field the keyboard types into: it waits minimised, and
                // beneath the other windows where nothing minimises it.
                window->showMinimized();
                window->lower();
            }
        }
    }
    if (m_options.runStartupTasks && !m_started) {
        m_started = true;
        detach(m_appController->initialize(), QStringLiteral("app start-up"));
        detach(RecordingSpotlightService::observe(), QStringLiteral("Spotlight index observation"));
        detach(startupSequence(), QStringLiteral("start-up sequence"));
    }
    return true;
}

QCoro::Task<void> SonavraApp::startupSequence()
{
    QPointer<SonavraApp> self(this);
    if (!AppEnvironment::isRunningTests()) {
        crash::CrashReporter::shared().start(crash::CrashReporter::defaultFolder());
        const OrganizationStatsService::Environment environment = OrganizationStatsService::defaultEnvironment();
        co_await OrganizationStatsService::syncIfNeeded(false, DatabaseManager::shared(), environment);
    }
    if (self)
        co_await historyManager().cleanupExpiredRecordings();
}

void SonavraApp::onApplicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        m_appController->setReturnState(std::nullopt);
        break;
    case Qt::ApplicationActive:
        m_appController->appDidBecomeActive();
        if (LiveActivityManager *activities = m_appController->liveActivityManager()) {
            const RecorderControl *recorder = m_appController->recorder();
            activities->refresh(recorder && recorder->hasCaptureSession());
        }
        break;
    case Qt::ApplicationInactive:
        break;
    }
}

SonavraApp::Options SonavraApp::optionsFor(const LaunchRequest &request)
{
    Options options;
    options.showWithoutActivating = request.kind == LaunchRequest::Kind::url
                                    && request.url.host() == QLatin1String("keyboard");
    return options;
}

void SonavraApp::bringToFront()
{
    if (!m_engine)
        return;
    for (QObject *root : m_engine->rootObjects()) {
        if (auto *window = qobject_cast<QQuickWindow *>(root)) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    }
}

void SonavraApp::openURL(const QUrl &url)
{
    detach(m_appController->handleDeepLink(url), QStringLiteral("link"));
}

QCoro::Task<QJsonObject> SonavraApp::handleRequest(QJsonObject json)
{
    QPointer<SonavraApp> self(this);
    try {
        const LaunchRequest request = LaunchRequest::fromJson(json);
        switch (request.kind) {
        case LaunchRequest::Kind::open:
            bringToFront();
            break;
        case LaunchRequest::Kind::url: {
            const AppController::LinkOutcome outcome = co_await m_appController->openLink(request.url);
            if (!outcome.ok)
                co_return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), outcome.message}};
            QJsonObject answer{{QStringLiteral("ok"), true}};
            // A stored share answers with its text even when that is empty.
            if (!outcome.message.isEmpty() || request.url.host() == QStringLiteral("transcribe-file"))
                answer.insert(QStringLiteral("text"), outcome.message);
            if (!outcome.warning.isEmpty())
                answer.insert(QStringLiteral("warning"), outcome.warning);
            co_return answer;
        }
        case LaunchRequest::Kind::toggleRecording: {
            LiveActivityManager *activities = m_appController->liveActivityManager();
            if (!activities)
                throw IntentError();
            const ToggleRecordingIntent intent{request.modeName, request.releaseMic};
            const QString text = co_await intent.perform(*m_appController, *activities);
            co_return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("text"), text}};
        }
        }
        co_return QJsonObject{{QStringLiteral("ok"), true}};
    } catch (const Error &error) {
        co_return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error.localizedDescription()}};
    } catch (const std::exception &error) {
        co_return QJsonObject{{QStringLiteral("ok"), false},
                              {QStringLiteral("error"), QString::fromUtf8(error.what())}};
    }
}

} // namespace sonavra
