/*
 * Builds the program's managers, recorder and app controller on folders and settings files of
 * their own, and offers them to QML through StateRegistry. Parts creates everything in declaration
 * order, each object getting pointers or references to those above it; the fixture's constructor
 * then registers them, so a test can load QML against them. Each load replaces the engine and
 * starts a new error text. Teardown runs the other way: engine, registry, a flush of the modes and
 * settings, then Parts itself.
 */
#include "support/state/StateFixture.h"

#include "support/screens/ScreenRig.h"

#include "foundation/UserDefaults.h"
#include "foundation/records/Settings.h"
#include "history/DatabaseManager.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "history/StatsManager.h"
#include "language-models/LanguageModelSourcesService.h"
#include "language-models/VaultSecretItemStore.h"
#include "models/ModelManager.h"
#include "models/VoiceModelStorageService.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "recording/recorder/Recorder.h"
#include "recording/recorder/RecorderModels.h"
#include "shell/app/ActiveModeRelay.h"
#include "shell/app/AppController.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/app/RecorderController.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/SettingsManager.h"
#include "language-models/LLMStreamer.h"
#include "transcription/BatchTranscriber.h"
#include "transcription/RealtimeTranscriber.h"
#include "transcription/TranscriptionPipeline.h"
#include "ui/components/Theme.h"
#include "ui/state/StateRegistry.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSettings>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Names the statically linked plugin so that the linker keeps it and QML can import its module.
Q_IMPORT_QML_PLUGIN(Sonavra_StatePlugin)

namespace sonavra::test {

// The order of the members matters: they are built from top to bottom and destroyed from bottom to
// top. A member that takes another by pointer or reference has to stand below it, and `dirs` stays
// first because the paths of the rest come from it.
struct StateFixture::Parts
{
    IsolatedDirs dirs;
    QString root = dirs.path();
    // The bool is there for its initialiser, which makes the folders before any member below is
    // given a path inside them. The second mkpath runs only if the first succeeded.
    bool madeFolders = QDir().mkpath(dirs.container()) && QDir().mkpath(root + "/modes");
    QSettings defaults{root + "/defaults.json", UserDefaults::jsonFormat()};
    QSettings sharedDefaults{dirs.container() + "/group.json", UserDefaults::jsonFormat()};
    Portal portal{Portal::Source::app, dirs.container() + "/appState.json", nullptr};
    LanguageModelSourcesService sources{standardCustomLanguageModelService(), RemoteLanguageModelService(), defaults};
    VoiceModelStorageService storage;
    SettingsManager settingsManager{Settings{}, true, root + "/settings.json", 0};
    ModelManager modelManager{ModelManager::Dependencies{&sources, &storage, nullptr, nullptr, {}, nullptr}};
    ModeManager modeManager{&portal, root + "/modes", nullptr, 0};
    RouteManager routeManager;
    OnboardingManager onboardingManager{onboarding::FlowKind::controlCenter, &defaults};
    DatabaseManager database{root + "/sonavra.sqlite"};
    QString recordingsPath = root + "/documents/recordings";
    // Makes the folder before the repository and the audio writer are given its path.
    bool madeRecordings = QDir().mkpath(recordingsPath);
    RecordingRepository repository{database, recordingsPath};
    // Calling a member function while Parts is still being built works here because `defaults`,
    // which its callback reads, already exists.
    HistoryManager historyManager{repository, historyEnvironment()};
    StatsManager statsManager{database, Clock::system()};
    LiveActivityManager liveActivityManager;
    ModelManagerModels recorderModels{modelManager};
    AudioCaptureEngine audioCaptureEngine;
    AudioRecordingWriter audioWriter{recordingsPath};
    TranscriptionPipeline transcriptionPipeline{
        TranscriptionPipeline::Components{std::make_shared<AudioFileReader>(), std::make_shared<BatchTranscriber>(),
                                          nullptr, std::make_shared<LLMStreamer>()}};
    // Both helpers run during construction: the collaborators they point to must all be declared
    // above this line.
    Recorder recorder{recorderCollaborators(), recorderEnvironment()};
    RecorderController recorderController{recorder};
    ActiveModeRelay activeModeRelay{modeManager, recorder};
    AppController appController{appDependencies()};
    // Declared below the managers, so the screens could not outlive them even without the explicit
    // reset in the fixture's destructor.
    std::unique_ptr<QQmlApplicationEngine> engine;
    QString lastErrors;
    std::optional<OrganizationVaultData> organizationPolicy;
    bool microphoneAvailable = false;

    // Keeps the default environment but for two callbacks: stored defaults come from the fixture's
    // own file, and the organization never sets a retention. A policy given to
    // setOrganizationPolicy() therefore does not change the retention seen here.
    HistoryManager::Environment historyEnvironment()
    {
        HistoryManager::Environment environment = HistoryManager::defaultEnvironment();
        environment.readDefault = [this](const QString &key) { return defaults.value(key); };
        environment.organizationRetention = [] { return std::optional<double>(); };
        return environment;
    }

    Recorder::Collaborators recorderCollaborators()
    {
        Recorder::Collaborators c;
        c.portal = &portal;
        c.modeManager = &modeManager;
        c.models = &recorderModels;
        c.settingsManager = &settingsManager;
        c.audioCaptureEngine = &audioCaptureEngine;
        c.audioWriter = &audioWriter;
        c.transcriptionPipeline = &transcriptionPipeline;
        // As in the program: live text from whichever streaming back-end the mode's model has.
        c.realtimeTranscriber = std::make_shared<RealtimeTranscriber>();
        c.recordingRepository = &repository;
        c.liveActivityManager = &liveActivityManager;
        return c;
    }

    RecorderEnvironment recorderEnvironment()
    {
        RecorderEnvironment environment;
        environment.containerPath = dirs.container();
        // Read through `this` at each call, so setMicrophoneAvailable() also reaches a recorder
        // that already exists. The flag is declared below the recorder and has its value only once
        // Parts is complete.
        environment.microphoneAvailable = [this] { return microphoneAvailable; };
        // Cues and the idle timer switch do nothing, so a test makes no sound through them and
        // leaves the machine's idle state alone.
        environment.playCue = [](RecorderCue, float) {};
        environment.recordingTimeoutInterval = [] { return -1.0; };
        environment.setIdleTimerDisabled = [](bool) {};
        return environment;
    }

    AppController::Dependencies appDependencies()
    {
        AppController::Dependencies deps;
        deps.portal = &portal;
        deps.settingsManager = &settingsManager;
        deps.modelManager = &modelManager;
        deps.modeManager = &modeManager;
        // The controller and the recorder it wraps are passed separately; the constructor of the
        // fixture gets the recorder back through observedRecorder() for the registry.
        deps.recorder = &recorderController;
        deps.observedRecorder = &recorder;
        deps.liveActivityManager = &liveActivityManager;
        deps.containerRoot = dirs.container();
        deps.skipInitialization = true;
        return deps;
    }
};

StateFixture::StateFixture() : m(std::make_unique<Parts>())
{
    // The registry gets plain pointers into Parts and owns nothing. It is reached through static
    // calls, so two fixtures alive at once would share it.
    StateObjects objects;
    objects.appController = &m->appController;
    objects.recorder = m->appController.observedRecorder();
    objects.modeManager = &m->modeManager;
    objects.settingsManager = &m->settingsManager;
    objects.routeManager = &m->routeManager;
    objects.onboardingManager = &m->onboardingManager;
    objects.historyManager = &m->historyManager;
    objects.modelManager = &m->modelManager;
    objects.statsManager = &m->statsManager;
    objects.standardDefaults = &m->defaults;
    objects.appGroupDefaults = &m->sharedDefaults;
    // Asks for the policy at each call instead of copying it, so one set after construction is
    // seen the next time it is queried. Setting it notifies nobody.
    objects.organizationPolicy = [this] { return m->organizationPolicy; };
    StateRegistry::set(objects);
}

// The engine's warnings handler appends to lastErrors, which is declared after the engine and
// would be destroyed before it. Resetting the engine here lets it go while that string still
// exists.
StateFixture::~StateFixture()
{
    // Screens first: they read the managers until they are gone.
    m->engine.reset();
    // Has to come before Parts is destroyed, as the registry would otherwise keep pointers to dead
    // managers.
    StateRegistry::clear();
    // Flushed while the managers and their folders still exist; Parts goes only after this body.
    m->modeManager.flush();
    m->settingsManager.flush();
}

const IsolatedDirs &StateFixture::dirs() const
{
    return m->dirs;
}
QString StateFixture::databasePath() const
{
    // Written out a second time: it must stay equal to the path `database` is opened with in
    // Parts. The modes and settings paths below repeat theirs in the same way.
    return m->root + "/sonavra.sqlite";
}
QString StateFixture::recordingsPath() const
{
    return m->recordingsPath;
}
QString StateFixture::modesPath() const
{
    return m->root + "/modes";
}
QString StateFixture::settingsPath() const
{
    return m->root + "/settings.json";
}
AppController &StateFixture::appController()
{
    return m->appController;
}
Recorder &StateFixture::recorder()
{
    return m->recorder;
}
ModeManager &StateFixture::modeManager()
{
    return m->modeManager;
}
SettingsManager &StateFixture::settingsManager()
{
    return m->settingsManager;
}
RouteManager &StateFixture::routeManager()
{
    return m->routeManager;
}
OnboardingManager &StateFixture::onboardingManager()
{
    return m->onboardingManager;
}
HistoryManager &StateFixture::historyManager()
{
    return m->historyManager;
}
ModelManager &StateFixture::modelManager()
{
    return m->modelManager;
}
StatsManager &StateFixture::statsManager()
{
    return m->statsManager;
}
DatabaseManager &StateFixture::database()
{
    return m->database;
}
QSettings &StateFixture::defaults()
{
    return m->defaults;
}
void StateFixture::setMicrophoneAvailable(bool available)
{
    m->microphoneAvailable = available;
}

void StateFixture::setOrganizationPolicy(std::optional<OrganizationVaultData> policy)
{
    m->organizationPolicy = std::move(policy);
}
QSettings &StateFixture::sharedDefaults()
{
    return m->sharedDefaults;
}
QQmlApplicationEngine *StateFixture::engine() const
{
    // Null until the first load; each load or loadComponent replaces it, so do not keep the
    // pointer across them.
    return m->engine.get();
}
QString StateFixture::lastErrors() const
{
    return m->lastErrors;
}

namespace {
// An empty list gives an empty string, so lastErrors() stays empty as long as nothing is reported.
QString describe(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines.join(QLatin1Char('\n'));
}
} // namespace

// Objects from an earlier load die with their engine on the first line. Returns the first root
// object, or null when the file yields none.
QObject *StateFixture::load(const QString &url)
{
    m->engine = std::make_unique<QQmlApplicationEngine>();
    m->engine->addImportPath(QStringLiteral("qrc:/"));
    // Cleared after the old engine is gone, so nothing it reported while going down is left in the
    // text.
    m->lastErrors.clear();
    // Connected before loading, to catch what the load itself reports. The connection lasts as
    // long as the engine, so warnings raised later, while a test uses the screen, are added too.
    QObject::connect(m->engine.get(), &QQmlApplicationEngine::warnings,
                     [this](const QList<QQmlError> &warnings) { m->lastErrors += describe(warnings); });
    const QUrl source = url.startsWith(QStringLiteral("qrc:")) ? QUrl(url) : QUrl::fromLocalFile(url);
    m->engine->load(source);
    return m->engine->rootObjects().value(0);
}

// Unlike ScreenRig::load, this adds no imports: `qml` has to bring its own. The object is not
// among the engine's rootObjects(), so use the returned pointer, which is null on failure.
QObject *StateFixture::loadComponent(const QByteArray &qml)
{
    m->engine = std::make_unique<QQmlApplicationEngine>();
    m->engine->addImportPath(QStringLiteral("qrc:/"));
    m->lastErrors.clear();
    QObject::connect(m->engine.get(), &QQmlApplicationEngine::warnings,
                     [this](const QList<QQmlError> &warnings) { m->lastErrors += describe(warnings); });
    QQmlComponent component(m->engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    QObject *object = component.create();
    // The errors of the component are read from it directly, in addition to the warnings the
    // engine signals.
    m->lastErrors += describe(component.errors());
    // The component is a local and ends with this call; making the engine the parent ties the
    // object's life to the engine.
    if (object)
        object->setParent(m->engine.get());
    return object;
}

void StateFixture::saveScreen(QQuickWindow *window, const QString &area, const QString &name)
{
    // The gallery shows a picture by the scheme its name ends in: one taken in the other scheme
    // would pass there for a look the screen never had.
    const bool dark = Theme::instance()->dark();
    // With the dark scheme on, "home-light" fails and "home-dark" or plain "home" passes. The
    // failure does not stop the test, and the picture is still written.
    EXPECT_FALSE(name.endsWith(dark ? QLatin1String("-light") : QLatin1String("-dark")))
        << name.toStdString() << " is taken in the " << (dark ? "dark" : "light") << " scheme";
    const QString folder = ScreenRig::screensDir() + QLatin1Char('/') + area;
    // With a null window, or a folder that cannot be made, no picture is written and the test is
    // not failed for it.
    if (window && QDir().mkpath(folder))
        window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace sonavra::test
