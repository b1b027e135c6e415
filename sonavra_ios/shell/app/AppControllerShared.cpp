#include "shell/app/AppController.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "history/OrganizationAccount.h"
#include "history/OrganizationPolicyCache.h"
#include "history/OrganizationStatsService.h"
#include "foundation/records/Settings.h"
#include "history/RecordingRepository.h"
#include "language-models/LanguageModelSourcesService.h"
#include "language-models/VaultSecretItemStore.h"
#include "models/ModelManager.h"
#include "models/VoiceModelStorageService.h"
#include "platform/crash/CrashReporter.h"
#include "platform/media/OtherAudio.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "recording/recorder/Recorder.h"
#include "recording/recorder/RecorderModels.h"
#include "shell/app/ActiveModeRelay.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/app/ProgramVoiceEngines.h"
#include "shell/app/RecorderController.h"
#include "shell/app/StartupNotices.h"
#include "shell/bridge/AudioLevel.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/KeyboardPresence.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "language-models/LLMStreamer.h"
#include "transcription/BatchTranscriber.h"
#include "transcription/RealtimeTranscriber.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/TranscriptionPipeline.h"
#include "transcription/cloud/CloudTranscribers.h"
#include "transcription/encoder-decoder/CohereEngine.h"
#include "transcription/sdk/SdkTranscribers.h"
#include "transcription/whisper/LocalTranscribers.h"
#include "shell/app/VocabularyBundleInstaller.h"
#include "shell/app/VocabularyServices.h"
#include "Sonavocab/SonavocabManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

#include <utility>

namespace sonavra {

namespace {

// The maker's API is a deployment setting shared by every call to it.
RemoteLanguageModelService remoteModels()
{
    RemoteLanguageModelService::Options options;
    options.base = OrganizationStatsConfig::fromDeployment().baseURL;
    return RemoteLanguageModelService(options);
}

// The program's own parts, built once, in the order the controller needs them; they live as
// long as the process.
struct Parts
{
    LanguageModelSourcesService sources{standardCustomLanguageModelService(), remoteModels(), UserDefaults::standard()};
    ProgramVoiceEngines voiceEngines;
    VoiceModelStorageService storage{storageOptions(&voiceEngines)};
    Portal *portal = &Portal::app();
    SettingsManager settingsManager{Settings{}, true};
    VocabularyBundleService vocabularyBundle;
    ModelManager modelManager{ModelManager::Dependencies{
        &sources, &storage, &voiceEngines, &vocabularyBundle,
        [](DarwinNotification notification) { DarwinNotifier::app().post(notification); }, nullptr}};
    ModeManager modeManager{portal};
    LiveActivityManager liveActivityManager;
    RecordingRepository recordingRepository;
    ModelManagerModels recorderModels{modelManager};
    // Other programs' audio during capture, remembered in the container so that volumes a
    // crash left lowered are restored at the next start.
    std::shared_ptr<media::OtherAudio> otherAudio = media::makeDesktopOtherAudio(Disk::container().value_or(QString()));
    AudioCaptureEngine audioCaptureEngine{qtAudioInputBackendFactory(otherAudio)};
    AudioRecordingWriter audioWriter{Disk::recordingsFolder()};
    TranscriptionPipeline transcriptionPipeline{TranscriptionPipeline::Components{
        std::make_shared<AudioFileReader>(),
        std::make_shared<BatchTranscriber>(BatchTranscriber::Dependencies{
            nullptr, std::make_shared<VocabularyCorrector>(&sonavocab::SonavocabManager::shared()), nullptr}),
        std::make_shared<TranscriptFormatter>(), std::make_shared<LLMStreamer>()}};
    Recorder recorder{recorderCollaborators(), recorderEnvironment()};
    RecorderController recorderController{recorder};
    // The recorder follows the active mode wherever it is changed: a screen, the keyboard, a
    // shortcut or a link.
    ActiveModeRelay activeModeRelay{modeManager, recorder};
    StartupNotices startupNotices{&UserDefaults::standard()};

    // A model prewarms once installed while the program is in front; otherwise the idle-time
    // cache job prepares it later.
    static VoiceModelStorageService::Options storageOptions(VoiceEngines *engines)
    {
        VoiceModelStorageService::Options options;
        options.engines = engines;
        options.isAppActive = [] { return !qGuiApp || QGuiApplication::applicationState() == Qt::ApplicationActive; };
        return options;
    }

    Recorder::Collaborators recorderCollaborators()
    {
        Recorder::Collaborators c;
        c.portal = portal;
        c.notifier = &DarwinNotifier::app();
        c.modeManager = &modeManager;
        c.models = &recorderModels;
        c.settingsManager = &settingsManager;
        c.audioCaptureEngine = &audioCaptureEngine;
        c.audioWriter = &audioWriter;
        c.realtimeTranscriber = std::make_shared<RealtimeTranscriber>();
        c.transcriptionPipeline = &transcriptionPipeline;
        c.recordingRepository = &recordingRepository;
        c.audioLevel = &AudioLevel::shared();
        c.liveActivityManager = &liveActivityManager;
        return c;
    }

    static RecorderEnvironment recorderEnvironment()
    {
        RecorderEnvironment environment;
        environment.containerPath = Disk::container().value_or(QString());
        // An organisation that bans cloud models is asked again at every take, so a new policy
        // holds from the next one on. The take goes by what the keyring said last and never waits
        // for it: a keyring that does not answer must not hold a take that needs nothing of it.
        // Until it has answered, as when it cannot be read, no policy is in force.
        OrganizationPolicyCache::shared();
        environment.cloudModelsEnabled = [] {
            OrganizationPolicyCache &cache = OrganizationPolicyCache::shared();
            const std::optional<OrganizationVaultData> policy = cache.current();
            cache.refresh();
            return !policy || policy->cloudModelsEnabled;
        };
        environment.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
        return environment;
    }
};

// A take that could use the vocabulary engine's audio side while its bundle is missing asks for
// it; the bundle installs in the background on the main thread.
void installVocabularyBundleOnDemand()
{
    sonavocab::SonavocabManager &manager = sonavocab::SonavocabManager::shared();
    auto *installer = new VocabularyBundleInstaller(
        VocabularyBundleInstaller::fromSettings(manager.root(), QString::fromLatin1(manager.bundleName)),
        QCoreApplication::instance());
    QPointer<VocabularyBundleInstaller> target(installer);
    manager.setRequestInstall([target] {
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target)
                    target->start();
            },
            Qt::QueuedConnection);
    });
    manager.setRequestCommonWords([target, &manager](const QString &key) {
        const QString file = manager.commonWordsFileURL(key);
        QMetaObject::invokeMethod(
            target,
            [target, key, file] {
                if (target)
                    target->startCommonWords(key, file);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

AppController &AppController::shared()
{
    static Parts *parts = [] {
        // The engines register their back-ends before anything can start a take.
        TranscriberRegistry &registry = TranscriberRegistry::shared();
        registerLocalTranscribers(registry);
        // The speech SDK's live results are corrected against the words with a vocabulary of their own.
        registry.setRealtime(TranscriberKind::sdk, [] {
            return std::make_shared<SdkRealtimeTranscriber>(nullptr, std::make_shared<VocabularyCorrector>());
        });
        registerCloudTranscribers(registry);
        registerEncoderDecoderTranscriber(registry);
        auto *created = new Parts;
        // A new meeting mode follows what the keyring said last of the organisation's policy:
        // making a mode on the window's thread never waits for the keyring.
        created->modeManager.setSpeakerSeparationPolicy([]() -> std::optional<bool> {
            const std::optional<OrganizationVaultData> policy = OrganizationPolicyCache::shared().current();
            return policy ? std::optional<bool>(policy->speakerSeparationEnabled) : std::nullopt;
        });
        created->otherAudio->recoverInterrupted();
        // The user's vocabulary, replacements and mode order, before any take can read them.
        created->settingsManager.loadFromFile();
        installVocabularyBundleOnDemand();
        // A new take never takes the folder name of a stored recording, even one whose folder is gone.
        RecordingRepository *repository = &created->recordingRepository;
        created->audioWriter.setNameTaken([repository](const QString &name) {
            try {
                return repository->holdsFolderName(name);
            } catch (const std::exception &) {
                return false; // an unreadable database must not cost the take: the folder check stands
            }
        });
        // Takes a crash interrupted are finished or removed before the first new one. Without a
        // usable history (a full or read-only data folder) they stay as they are for a later
        // start, and the program still starts to say why.
        try {
            created->recorder.recoverInterruptedTakes();
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("The history is unavailable; interrupted takes wait for a later start"), error);
        }
        // Said on screen too, once each: the log is not where a user looks.
        created->startupNotices.tell(created->settingsManager.readProblemKey(), created->settingsManager.readProblem());
        if (const std::optional<QString> reason = created->recordingRepository.unavailableReason())
            created->startupNotices.tell(
                QStringLiteral("history:") + *reason,
                QStringLiteral("Your history is unavailable (%1). New recordings and shared files are refused until "
                               "its folder %2 can be written again; the recordings stored so far and the shared "
                               "files are kept.")
                    .arg(*reason, Disk::databaseFolder()));
        return created;
    }();
    static AppController *controller = [] {
        Dependencies deps;
        deps.portal = parts->portal;
        deps.notifier = &DarwinNotifier::app();
        deps.settingsManager = &parts->settingsManager;
        deps.modelManager = &parts->modelManager;
        deps.modeManager = &parts->modeManager;
        deps.liveActivityManager = &parts->liveActivityManager;
        deps.recorder = &parts->recorderController;
        deps.observedRecorder = &parts->recorder;
        deps.reportEvent = [](QString event, QVariantMap attributes) {
            crash::CrashReporter::shared().captureMessage(event, [attributes](crash::Scope &scope) {
                QMap<QString, QString> values;
                for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                    values.insert(it.key(), it.value().toString());
                scope.setLevel(crash::Level::Info);
                scope.setContext(QStringLiteral("attributes"), values);
            });
        };
        deps.containerRoot = Disk::container().value_or(QString());
        if (const std::optional<QString> container = Disk::container())
            deps.keyboardIsRunning = [root = *container] { return KeyboardPresence::isRunning(root); };
        deps.notices = &parts->startupNotices;
        // Back to the program dictation came from: the desktop opens its link where a program
        // has registered the scheme.
        deps.openURL = [](QUrl url) -> QCoro::Task<bool> {
            const bool opened = QDesktopServices::openUrl(url);
            static bool told = false;
            if (!opened && !std::exchange(told, true))
                Log::info(
                    QStringLiteral("This desktop cannot open the link back to the program that started dictation"));
            co_return opened;
        };
        // Under a test harness the tests drive the parts themselves.
        deps.skipInitialization = AppEnvironment::isRunningTests();
        auto *created = new AppController(std::move(deps), QCoreApplication::instance());
        QObject::connect(&parts->recorder, &Recorder::recordingStateChanged, created,
                         &AppController::recorderStateChanged);
        QObject::connect(&parts->recorder, &Recorder::sharedFileDeferred, created, &AppController::deferShare);
        // Once the modes and models are loaded, the active mode's voice model warms up.
        QObject::connect(created, &AppController::didInitializeChanged, &parts->activeModeRelay, [created] {
            if (created->didInitialize())
                parts->activeModeRelay.tell();
        });
        return created;
    }();
    sharedAppControllerSlot() = controller;
    return *controller;
}

} // namespace sonavra
