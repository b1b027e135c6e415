/*
 * Reaches the app's managers, settings stores and history through free functions, so that callers
 * hold no manager themselves. Objects are looked up in the StateRegistry at each call, and a
 * missing one mostly gives a neutral answer, such as an empty list, no value or no action;
 * reprocess() throws instead. Coroutines take their arguments by value, because they may outlive
 * the caller's. Provider requests and report uploads need no manager: the first share one set of
 * options, the second work in a temporary folder.
 */
#include "ui/state/StateAccess.h"

#include "history/DatabaseManager.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "language-models/BYOKService.h"
#include "language-models/ReportUploadService.h"
#include "models/ModelManager.h"
#include "recording/recorder/Recorder.h"
#include "shell/app/ReportUpload.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateRegistry.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace sonavra::StateAccess {

namespace {

const StateObjects &objects()
{
    return StateRegistry::objects();
}

// One set of options for the whole process, made at first use. setProviderEndpoints writes to it
// and each provider request builds its service from it, so endpoints must be set before the
// request they are meant for.
BYOKService::Options &providerOptions()
{
    static BYOKService::Options options;
    return options;
}

} // namespace

// --- modes ------------------------------------------------------------------------------------

QList<Mode> modes()
{
    ModeManager *manager = objects().modeManager;
    return manager ? manager->modes() : QList<Mode>();
}

std::optional<Mode> mode(const QString &named)
{
    ModeManager *manager = objects().modeManager;
    return manager ? manager->mode(named) : std::nullopt;
}

Mode activeMode()
{
    ModeManager *manager = objects().modeManager;
    // The default mode answers when no manager is registered, so callers need not handle an absent
    // mode.
    return manager ? manager->activeMode() : Mode::defaultMode();
}

QString modesFolder()
{
    ModeManager *manager = objects().modeManager;
    return manager ? manager->folder() : QString();
}

void updateMode(const Mode &mode)
{
    ModeManager *manager = objects().modeManager;
    if (!manager)
        return;
    // Only Error is swallowed; another type of exception passes on to the caller. As nothing is
    // returned, the caller does not learn that a mode was refused.
    try {
        manager->updateMode(mode, ModeManager::defaultSaveDelay);
    } catch (const Error &) {
        // A key that cannot name a file: the mode manager has logged it and kept nothing.
    }
}

void setModes(const QList<Mode> &modes)
{
    ModeManager *manager = objects().modeManager;
    // first() below needs an entry, so an empty list changes nothing.
    if (!manager || modes.isEmpty())
        return;
    manager->setModes(modes);
    // Read after the new list is set, so a choice the manager itself makes there counts. With b
    // active and the new list [a, c], no entry matches and a becomes active; with [b, c] the
    // choice stands.
    const QString active = manager->activeMode().key;
    if (std::none_of(modes.begin(), modes.end(), [&](const Mode &m) { return m.key == active; }))
        manager->setActiveMode(modes.first());
}

void setModeOrder(const QStringList &keys)
{
    // The keys are stored as given, unlike in SettingsManagerState::setModeKeys, so the caller has
    // to pass the full order.
    if (SettingsManager *settings = objects().settingsManager)
        settings->setModeKeys(keys);
}

void publishModes()
{
    if (ModeManager *manager = objects().modeManager)
        manager->publishModesToPortal();
}

void onModesChanged(QObject *receiver, std::function<void()> changed)
{
    ModeManager *manager = objects().modeManager;
    if (!manager)
        return;
    // Both signals run the same callback, so one call of setModes may run it more than once and it
    // must bear repeats. With the receiver as context, Qt drops the connections when the receiver
    // is destroyed. Nothing is connected later if the manager was absent at the time of the call.
    QObject::connect(manager, &ModeManager::modesChanged, receiver, changed);
    QObject::connect(manager, &ModeManager::activeModeChanged, receiver, changed);
}

// --- models -----------------------------------------------------------------------------------

QList<Model> allModels()
{
    ModelManager *manager = objects().modelManager;
    return manager ? manager->allModels() : QList<Model>();
}

QList<Model> customModels()
{
    ModelManager *manager = objects().modelManager;
    return manager ? manager->customModels() : QList<Model>();
}

std::optional<Model> voiceModel(const QString &id)
{
    ModelManager *manager = objects().modelManager;
    return manager ? manager->voiceModel(id) : std::nullopt;
}

std::optional<Model> languageModel(const QString &id)
{
    ModelManager *manager = objects().modelManager;
    return manager ? manager->languageModel(id) : std::nullopt;
}

QSet<QString> installedVoiceModelIDs()
{
    ModelManager *manager = objects().modelManager;
    return manager ? manager->installedVoiceModelIDs() : QSet<QString>();
}

bool isOrganizationModel(const Model &model)
{
    ModelManager *manager = objects().modelManager;
    return manager && manager->isOrganizationModel(model);
}

VoiceModelStatusEnum::Value voiceModelStatus(const Model &model)
{
    ModelManager *manager = objects().modelManager;
    // Only the kind of the status is passed on. Without a manager a model counts as ready.
    return VoiceModelStatusEnum::from(manager ? manager->voiceModelStatus(model).kind : VoiceModelStatus::Kind::ready);
}

bool addCustomModel(const ModelConfiguration &configuration)
{
    ModelManager *manager = objects().modelManager;
    // A missing manager counts as success here, as it does in the two saving coroutines below;
    // false can come only from the manager.
    return !manager || manager->addCustomModel(configuration);
}

QCoro::Task<bool> saveCustomModel(ModelConfiguration configuration)
{
    QPointer<ModelManager> manager = objects().modelManager.data();
    if (!manager)
        co_return true;
    // The manager is used only to start the task. Nothing here touches it after the suspension, so
    // this coroutine does not rely on it still being there when the save ends.
    QCoro::Task<bool> saving = manager->saveCustomModel(std::move(configuration));
    co_return co_await saving;
}

QCoro::Task<LanguageModelSources::Kept> keepCustomModel(ModelConfiguration configuration)
{
    QPointer<ModelManager> manager = objects().modelManager.data();
    // Kept::yes matches the true that saveCustomModel gives in the same case.
    if (!manager)
        co_return LanguageModelSources::Kept::yes;
    QCoro::Task<LanguageModelSources::Kept> keeping = manager->keepCustomModel(std::move(configuration));
    co_return co_await keeping;
}

bool isCustomModelKeyUnknown(const QString &id)
{
    ModelManager *manager = objects().modelManager;
    return manager && manager->isCustomModelKeyUnknown(id);
}

QCoro::Task<void> rereadCustomModelKey(QString id)
{
    QPointer<ModelManager> manager = objects().modelManager.data();
    if (!manager)
        co_return;
    QCoro::Task<void> reading = manager->rereadCustomModelKey(std::move(id));
    co_await reading;
}

void removeCustomModel(const QString &id)
{
    // The favourite goes with the model, as its id would otherwise name something no longer there.
    // The two steps are independent: without a ModelManager the favourite is still removed.
    if (ModelManager *manager = objects().modelManager)
        manager->removeCustomModel(id);
    if (SettingsManager *settings = objects().settingsManager)
        settings->removeFavoriteModelID(id);
}

void downloadVoiceModel(const Model &model)
{
    if (ModelManager *manager = objects().modelManager)
        manager->downloadVoiceModel(model);
}

void deleteVoiceModel(const Model &model)
{
    if (ModelManager *manager = objects().modelManager)
        manager->deleteVoiceModel(model);
}

void onModelsChanged(QObject *receiver, std::function<void()> changed)
{
    ModelManager *manager = objects().modelManager;
    if (!manager)
        return;
    // Download progress is among these signals, so the callback can run many times during one
    // download and should be cheap.
    QObject::connect(manager, &ModelManager::allModelsChanged, receiver, changed);
    QObject::connect(manager, &ModelManager::installedVoiceModelIDsChanged, receiver, changed);
    QObject::connect(manager, &ModelManager::voiceModelDownloadProgressChanged, receiver, changed);
}

QCoro::Task<std::optional<QList<ModelID>>> fetchProviderModelIDs(QString providerID, QString apiKey)
{
    // The service is a local of the coroutine, so it stays alive across the awaits below.
    const BYOKService service(providerOptions());
    if (providerID == QLatin1String("openai"))
        co_return co_await service.fetchOpenAIModelIDs(apiKey);
    if (providerID == QLatin1String("anthropic"))
        co_return co_await service.fetchAnthropicModelIDs(apiKey);
    // Another provider gets no request, and nullopt keeps that apart from a list that came back
    // empty.
    co_return std::nullopt;
}

QCoro::Task<KeyCheck> checkAPIKey(Model model)
{
    const BYOKService service(providerOptions());
    // Rejected shares the final return, so a result outside the listed cases would count as
    // rejected and never as accepted.
    switch (co_await service.checkAPIKey(model)) {
    case KeyTestResult::accepted:
        co_return KeyCheck::accepted;
    case KeyTestResult::unavailable:
        co_return KeyCheck::unavailable;
    case KeyTestResult::rejected:
        break;
    }
    co_return KeyCheck::rejected;
}

void setProviderEndpoints(const QUrl &openAIBase, const QUrl &anthropicBase)
{
    // Both addresses are replaced together; to change one, pass the present value of the other.
    providerOptions().openAIBase = openAIBase;
    providerOptions().anthropicBase = anthropicBase;
}

// --- settings ---------------------------------------------------------------------------------

QStringList favoriteModelIDs()
{
    SettingsManager *settings = objects().settingsManager;
    return settings ? settings->favoriteModelIDs() : QStringList();
}

void onFavoritesChanged(QObject *receiver, std::function<void()> changed)
{
    if (SettingsManager *settings = objects().settingsManager)
        QObject::connect(settings, &SettingsManager::favoriteModelIDsChanged, receiver, changed);
}

QSettings *standardDefaults()
{
    return objects().standardDefaults;
}

QSettings *appGroupDefaults()
{
    return objects().appGroupDefaults;
}

QSettings *requireStandardDefaults(QJSEngine *engine, const char *who)
{
    return StateRegistry::require(engine, &StateObjects::standardDefaults, who);
}

QSettings *requireAppGroupDefaults(QJSEngine *engine, const char *who)
{
    return StateRegistry::require(engine, &StateObjects::appGroupDefaults, who);
}

std::optional<OrganizationVaultData> organizationPolicy()
{
    // The registry holds a function, not the policy itself, so the policy is asked for anew at
    // each call. An unset function means no policy.
    const auto &reader = objects().organizationPolicy;
    return reader ? reader() : std::nullopt;
}

void onOrganizationPolicyChanged(QObject *receiver, std::function<void()> changed)
{
    if (const auto &subscribe = objects().onOrganizationPolicyChanged)
        subscribe(receiver, std::move(changed));
}

// --- history ----------------------------------------------------------------------------------

QString recordingsPath()
{
    HistoryManager *history = objects().historyManager;
    return history ? history->repository().recordingsPath() : QString();
}

std::optional<RecordingMetadata> renameSpeaker(const RecordingMetadata &recording, qint64 number, const QString &name)
{
    HistoryManager *history = objects().historyManager;
    if (!history)
        return std::nullopt;
    // Rename first, then read back: the caller gets the recording as the repository now has it,
    // while the one passed in still carries the old name.
    history->renameSpeaker(recording, number, name);
    return history->repository().fetchRecording(recording.id);
}

bool deleteAllRecordings()
{
    HistoryManager *history = objects().historyManager;
    if (!history)
        return false;
    // The result tells only whether there was a history to call, not how many recordings went.
    history->repository().deleteAllRecordings();
    return true;
}

bool removeHistoryFiles()
{
    HistoryManager *history = objects().historyManager;
    if (!history)
        return false;
    const RecordingRepository &repository = history->repository();
    const QString recordings = repository.recordingsPath();
    // QDir takes an empty path as the working directory, so without this check the recursive
    // removal would hit that instead.
    if (!recordings.isEmpty())
        QDir(recordings).removeRecursively();
    // The removal takes the folder itself too, so an empty one is made again for later recordings.
    QDir().mkpath(recordings);
    // The connection is closed first, so that no write brings the files back; then the
    // database goes with its write-ahead log and shared-memory index.
    DatabaseQueue &queue = repository.manager().dbQueue();
    // Taken before the close, so it does not depend on what a closed queue still reports. This
    // function does not open the queue again.
    const QString database = queue.path();
    queue.close(QStringLiteral("all data was reset"));
    if (!database.isEmpty()) {
        // For a database named history.db this removes history.db, history.db-wal and
        // history.db-shm. Side files left behind could be taken for those of a new database at the
        // same path. An absent file does no harm, as remove() then just returns false.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(database + suffix);
    }
    return true;
}

bool canReprocess()
{
    // Lets a caller ask first, since reprocess() throws when there is no recorder.
    return !objects().recorder.isNull();
}

QCoro::Task<Recording> reprocess(Recording recording, Mode mode)
{
    QPointer<Recorder> recorder = objects().recorder;
    // Thrown inside a coroutine, this reaches the caller where the task is awaited, not where it
    // is called.
    if (!recorder)
        throw std::runtime_error("The recorder is gone.");
    co_return co_await recorder->reprocess(std::move(recording), std::move(mode));
}

QCoro::Task<void> uploadReport(QString folder, QString description, QString endpoint)
{
    // A private folder of its own: the archive of the user's recording never sits under a
    // name others on the machine could guess or take over.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/sonavra-report-XXXXXX"));
    if (!work.isValid())
        throw ReportError(ReportError::Code::createFolder,
                          QStringLiteral("Could not create a private folder for the report."));
    if (folder.isEmpty())
        throw ReportError(ReportError::Code::listFolder,
                          QStringLiteral("The recording's folder is not in the recordings folder."));
    ReportUploadService::Options options;
    // The folder belongs to a local of the coroutine, so it lasts through both awaits and is
    // deleted with its contents when the coroutine ends, by return or by exception.
    options.temporaryDirectory = work.path();
    const ReportUploadService service(options);
    const QString archive = co_await service.prepareReport(folder, description);
    // A failed upload is held until the archive has been removed and is then thrown again with its
    // own type, so the archive goes in both cases and the caller still sees the cause.
    std::exception_ptr uploadFailure;
    try {
        co_await ReportUpload::uploadReport(archive, endpoint);
    } catch (...) {
        uploadFailure = std::current_exception();
    }
    removeItem(archive);
    if (uploadFailure)
        std::rethrow_exception(uploadFailure);
}

} // namespace sonavra::StateAccess
