#pragma once

#include "foundation/records/Mode.h"
#include "foundation/async/Clock.h"
#include "foundation/async/Job.h"
#include "models/Model.h"
#include "models/ModelConfiguration.h"
#include "models/ModelServices.h"
#include "models/VoiceModelStore.h"
#include "shell/bridge/DarwinNotification.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sonavra {

// What voiceModelStatus() answers for a model.
struct VoiceModelStatus
{
    enum class Kind {
        ready,         // nothing to download: not a voice model, or a cloud one
        notDownloaded, // an on-device voice model without files and without a download
        downloaded,
        downloading, // see progress
    };
    Kind kind = Kind::ready;
    double progress = 0; // 0..1, only for downloading

    bool operator==(const VoiceModelStatus &) const = default;
};

using VoiceModelDownloadProgress = QMap<QString, double>; // model id -> fraction 0..1
using OptionalModel = std::optional<Model>;

// The one state object that answers every question about models at run time: the lists that
// change while the app runs, the installed on-device voice models, their downloads, the resident
// (warmed-up) voice model and the "recompiling" notice. Lives on the main thread; storing a
// value equal to the stored one notifies nobody.
class ModelManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<sonavra::Model> customModels READ customModels NOTIFY customModelsChanged)
    Q_PROPERTY(QList<sonavra::Model> organizationModels READ organizationModels NOTIFY organizationModelsChanged)
    Q_PROPERTY(QList<sonavra::Model> remoteModels READ remoteModels NOTIFY remoteModelsChanged)
    Q_PROPERTY(QSet<QString> installedVoiceModelIDs READ installedVoiceModelIDs NOTIFY installedVoiceModelIDsChanged)
    Q_PROPERTY(sonavra::VoiceModelDownloadProgress voiceModelDownloadProgress READ voiceModelDownloadProgress NOTIFY
                   voiceModelDownloadProgressChanged)
    Q_PROPERTY(sonavra::OptionalModel lastVoiceModelDownloadFailure READ lastVoiceModelDownloadFailure WRITE
                   setLastVoiceModelDownloadFailure NOTIFY lastVoiceModelDownloadFailureChanged)
    Q_PROPERTY(bool isModelRecompiling READ isModelRecompiling NOTIFY isModelRecompilingChanged)
    // Changes with any of the three lists above.
    Q_PROPERTY(QList<sonavra::Model> allModels READ allModels NOTIFY allModelsChanged)

public:
    // Collaborators, owned by the application shell; all outlive the manager.
    struct Dependencies
    {
        LanguageModelSources *sources = nullptr;
        VoiceModelStore *storage = nullptr;
        VoiceEngines *engines = nullptr;
        VocabularyBundle *vocabulary = nullptr;
        // Posts a cross-process notification (modelRecompiling, modelRecompiled); the shell
        // passes the app's notifier.
        std::function<void(DarwinNotification)> post;
        Clock *clock = nullptr; // the system clock when none
    };

    static constexpr std::chrono::milliseconds recompileNoticeDelay{2000}; // ms

    explicit ModelManager(Dependencies dependencies, QObject *parent = nullptr);
    ~ModelManager() override;

    const QList<Model> &customModels() const { return m_customModels; }
    const QList<Model> &organizationModels() const { return m_organizationModels; }
    const QList<Model> &remoteModels() const { return m_remoteModels; }
    const QSet<QString> &installedVoiceModelIDs() const { return m_installedVoiceModelIDs; }
    const VoiceModelDownloadProgress &voiceModelDownloadProgress() const { return m_voiceModelDownloadProgress; }
    const OptionalModel &lastVoiceModelDownloadFailure() const { return m_lastVoiceModelDownloadFailure; }
    void setLastVoiceModelDownloadFailure(const OptionalModel &model);
    bool isModelRecompiling() const { return m_isModelRecompiling; }
    const std::optional<QString> &residentVoiceModelID() const { return m_residentVoiceModelID; }

    // Built-in voice models, built-in language models, custom, organization, remote; the same id
    // may occur more than once and every lookup takes the first match.
    QList<Model> allModels() const;
    std::optional<Model> voiceModel(const QString &id) const;
    std::optional<Model> languageModel(const QString &id) const;
    // The mode's language model, with the mode's provider when that is a built-in one.
    std::optional<Model> languageModel(const Mode &mode) const;
    // The mode's language model for a take, with its API key. Keys and the organisation's models
    // come from the keyring, which may be slow: a custom model's key not yet given is asked for
    // once more, and the take waits for that one read only (it ends on the keyring's own bound),
    // not behind the start's reads. A key the keyring did not give leaves the model out, with why.
    struct KeyedLanguageModel
    {
        std::optional<Model> model;
        std::optional<QString> problem; // set when the mode's language model cannot be used
    };
    QCoro::Task<KeyedLanguageModel> keyedLanguageModel(Mode mode);
    // Whether the keyring's reads of the model lists are still under way.
    bool isReadingKeyring() const { return m_readingCustomKeys || m_readingOrganizationModels; }
    // Whether the stored key of this custom model is unknown: still being read, or the keyring
    // did not give it. Its key in customModels() is empty then, which does not mean it has none.
    bool isCustomModelKeyUnknown(const QString &id) const;
    // Asks the keyring once more for the key of a custom model whose key is unknown (a keyring
    // that did not answer may answer now); the list fills in when it gives it. One read at a
    // time per model: a second call waits for the one under way. Never fails.
    QCoro::Task<void> rereadCustomModelKey(QString id);
    // Whether a take with this mode would use a cloud model the organization does not allow.
    bool modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const;
    bool isOrganizationModel(const Model &model) const;
    VoiceModelStatus voiceModelStatus(const Model &model) const;

    // Fills the three lists and the installed set; the four loads run at once. Never fails.
    // Nothing of it waits for the keyring: the organisation's models and the custom models'
    // keys fill in once it has answered (isReadingKeyring, keyringReadsEnded).
    QCoro::Task<void> loadModels();
    QCoro::Task<void> loadOrganizationModels();
    QCoro::Task<void> loadInstalledVoiceModels();
    QCoro::Task<void> loadCustomModels();
    QCoro::Task<void> loadRemoteModels();

    // False when the configuration could not be saved; the model is not listed then, since it
    // would be gone at the next start.
    bool addCustomModel(const ModelConfiguration &configuration);
    // The same with the save on a worker: the key goes to the keyring, which may be slow to
    // answer, and the window's thread must not wait for it.
    QCoro::Task<bool> saveCustomModel(ModelConfiguration configuration);
    // The same, saying why a configuration was not kept.
    QCoro::Task<LanguageModelSources::Kept> keepCustomModel(ModelConfiguration configuration);
    // The model leaves the list at once; its file and key are removed on a worker.
    void removeCustomModel(const QString &id);

    // Downloads (one task per model id), cancellation and deletion of on-device voice models.
    void downloadVoiceModel(const Model &model);
    void cancelVoiceModelDownload(const Model &model);
    void deleteVoiceModel(const Model &model);

    // Warm-up of the resident voice model and the recompiling notice.
    void prepareVoiceModel(const Model &model, bool allowsFullCompute);
    void warmUpVoiceModel(const Model &model, bool allowsFullCompute, bool showsRecompileNotice);
    QCoro::Task<void> releaseResidentVoiceModel();

signals:
    void customModelsChanged();
    void organizationModelsChanged();
    void remoteModelsChanged();
    void installedVoiceModelIDsChanged();
    void voiceModelDownloadProgressChanged();
    void lastVoiceModelDownloadFailureChanged();
    void isModelRecompilingChanged();
    void allModelsChanged();
    // The keyring's reads of the organisation's models and the custom models' keys have ended.
    void keyringReadsEnded();
    // A read of one custom model's key (rereadCustomModelKey) has ended.
    void customModelKeyReadEnded(const QString &id);

private:
    void setCustomModels(const QList<Model> &models);
    void setOrganizationModels(const QList<Model> &models);
    void setRemoteModels(const QList<Model> &models);
    void setInstalledVoiceModelIDs(const QSet<QString> &ids);
    void setIsModelRecompiling(bool value);
    void setDownloadProgress(const QString &id, double fraction);
    void removeDownloadProgress(const QString &id);
    void insertInstalled(const QString &id);
    void removeInstalled(const QString &id);
    void post(DarwinNotification notification);
    Clock &clock() const;

    static QCoro::Task<void> readCustomModelKeys(QPointer<ModelManager> self);
    static QCoro::Task<void> readOrganizationModels(QPointer<ModelManager> self);
    void endKeyringRead(bool &reading);
    bool refusesEmptyKey(const ModelConfiguration &configuration) const;
    void listCustomModel(const ModelConfiguration &configuration);
    static QCoro::Task<void> runDownload(QPointer<ModelManager> self, Model model, CancelToken run);
    void removeVocabularyBundleIfUnused();
    static QCoro::Task<void> runWarmup(QPointer<ModelManager> self, Model model, bool allowsFullCompute,
                                       bool showsRecompileNotice, quint64 generation, CancelToken run);
    void endRecompiling(quint64 generation);

    Dependencies m_deps;
    QList<Model> m_customModels;
    bool m_readingCustomKeys = false;
    bool m_readingOrganizationModels = false;
    QSet<QString> m_unreadableCustomKeys; // custom models whose key the keyring did not give
    QSet<QString> m_rereadingCustomKeys;  // custom models whose key is being asked for again
    QList<Model> m_organizationModels;
    QList<Model> m_remoteModels;
    QSet<QString> m_installedVoiceModelIDs;
    VoiceModelDownloadProgress m_voiceModelDownloadProgress;
    OptionalModel m_lastVoiceModelDownloadFailure;
    bool m_isModelRecompiling = false;
    // One job per model being downloaded; deleting the model drops it while its cancelled run ends.
    std::map<QString, Job> m_voiceModelDownloads;
    std::optional<QString> m_residentVoiceModelID;
    Job m_modelWarmup;
    quint64 m_warmupGeneration = 0;
    // The warm-up whose notice raised isModelRecompiling; only its end may lower it again.
    quint64 m_recompileAnnouncedBy = 0;
    std::unique_ptr<Clock::Timer> m_recompileNotice;
    quint64 m_recompileNoticeFor = 0;
    // Custom models' files and keys being removed, in order; waited for by the destructor.
    QThreadPool m_configurationRemovals;
};

} // namespace sonavra

Q_DECLARE_METATYPE(sonavra::OptionalModel)
Q_DECLARE_METATYPE(sonavra::VoiceModelStatus)
