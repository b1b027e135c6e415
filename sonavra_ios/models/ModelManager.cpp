#include "models/ModelManager.h"

#include "foundation/Log.h"

#include <QPointer>

namespace sonavra {

ModelManager::ModelManager(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    for (auto list : {&ModelManager::customModelsChanged, &ModelManager::organizationModelsChanged,
                      &ModelManager::remoteModelsChanged})
        connect(this, list, this, &ModelManager::allModelsChanged);
    if (!m_deps.post)
        m_deps.post = [](DarwinNotification) {};
}

ModelManager::~ModelManager()
{
    // The runs outlive their jobs: cancelled, they end on their own.
    for (const auto &[id, download] : m_voiceModelDownloads)
        download.cancel();
    m_modelWarmup.cancel();
}

Clock &ModelManager::clock() const
{
    return m_deps.clock ? *m_deps.clock : Clock::system();
}

void ModelManager::post(DarwinNotification notification)
{
    m_deps.post(notification);
}

// --- observed fields ---------------------------------------------------------------------

void ModelManager::setCustomModels(const QList<Model> &models)
{
    if (m_customModels == models)
        return;
    m_customModels = models;
    emit customModelsChanged();
}

void ModelManager::setOrganizationModels(const QList<Model> &models)
{
    if (m_organizationModels == models)
        return;
    m_organizationModels = models;
    emit organizationModelsChanged();
}

void ModelManager::setRemoteModels(const QList<Model> &models)
{
    if (m_remoteModels == models)
        return;
    m_remoteModels = models;
    emit remoteModelsChanged();
}

void ModelManager::setInstalledVoiceModelIDs(const QSet<QString> &ids)
{
    if (m_installedVoiceModelIDs == ids)
        return;
    m_installedVoiceModelIDs = ids;
    emit installedVoiceModelIDsChanged();
}

void ModelManager::insertInstalled(const QString &id)
{
    m_installedVoiceModelIDs.insert(id);
    emit installedVoiceModelIDsChanged();
}

void ModelManager::removeInstalled(const QString &id)
{
    m_installedVoiceModelIDs.remove(id);
    emit installedVoiceModelIDsChanged();
}

void ModelManager::setDownloadProgress(const QString &id, double fraction)
{
    m_voiceModelDownloadProgress.insert(id, fraction);
    emit voiceModelDownloadProgressChanged();
}

void ModelManager::removeDownloadProgress(const QString &id)
{
    m_voiceModelDownloadProgress.remove(id);
    emit voiceModelDownloadProgressChanged();
}

void ModelManager::setLastVoiceModelDownloadFailure(const OptionalModel &model)
{
    if (m_lastVoiceModelDownloadFailure == model)
        return;
    m_lastVoiceModelDownloadFailure = model;
    emit lastVoiceModelDownloadFailureChanged();
}

void ModelManager::setIsModelRecompiling(bool value)
{
    if (m_isModelRecompiling == value)
        return;
    m_isModelRecompiling = value;
    emit isModelRecompilingChanged();
}

// --- lookups -----------------------------------------------------------------------------

QList<Model> ModelManager::allModels() const
{
    return Model::voiceModels() + Model::languageModels() + m_customModels + m_organizationModels + m_remoteModels;
}

std::optional<Model> ModelManager::voiceModel(const QString &id) const
{
    for (const QList<Model> *list :
         {&Model::voiceModels(), &Model::languageModels(), &m_customModels, &m_organizationModels, &m_remoteModels})
        for (const Model &m : *list)
            if (m.id == id && m.type == ModelType::voice)
                return m;
    return std::nullopt;
}

std::optional<Model> ModelManager::languageModel(const QString &id) const
{
    for (const QList<Model> *list :
         {&Model::voiceModels(), &Model::languageModels(), &m_customModels, &m_organizationModels, &m_remoteModels})
        for (const Model &m : *list)
            if (m.id == id && m.type != ModelType::voice)
                return m;
    return std::nullopt;
}

std::optional<Model> ModelManager::languageModel(const Mode &mode) const
{
    if (!mode.languageModelEnabled)
        return std::nullopt;
    auto model = languageModel(mode.languageModelID);
    if (!model)
        return std::nullopt;
    if (const auto provider = IntelligenceProvider::lookup(mode.languageModelProviderID))
        model->provider = *provider;
    return model;
}

bool ModelManager::modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const
{
    QList<Model> candidates;
    if (auto voice = voiceModel(mode.voiceModelID))
        candidates.append(*voice);
    if (mode.languageModelEnabled)
        if (auto language = languageModel(mode.languageModelID))
            candidates.append(*language);
    for (const Model &candidate : std::as_const(candidates)) {
        if (candidate.engine != EngineType::cloud || cloudModelsEnabled)
            continue;
        // The model the take would use must itself be one the organization configured: a
        // built-in or custom model that merely shares an organization model's id is not allowed.
        if (!m_organizationModels.contains(candidate))
            return true;
    }
    return false;
}

bool ModelManager::isOrganizationModel(const Model &model) const
{
    for (const Model &m : m_organizationModels)
        if (m.id == model.id)
            return true;
    return false;
}

VoiceModelStatus ModelManager::voiceModelStatus(const Model &model) const
{
    using Kind = VoiceModelStatus::Kind;
    if (model.type != ModelType::voice || model.engine == EngineType::cloud)
        return {Kind::ready};
    if (m_installedVoiceModelIDs.contains(model.id))
        return {Kind::downloaded};
    const auto progress = m_voiceModelDownloadProgress.constFind(model.id);
    if (progress != m_voiceModelDownloadProgress.cend())
        return {Kind::downloading, *progress};
    return {Kind::notDownloaded};
}

// --- loading -----------------------------------------------------------------------------

QCoro::Task<void> ModelManager::loadModels()
{
    QPointer<ModelManager> self(this);
    auto organization = loadOrganizationModels();
    auto installed = loadInstalledVoiceModels();
    auto custom = loadCustomModels();
    auto remote = loadRemoteModels();
    co_await organization;
    co_await installed;
    co_await custom;
    co_await remote;
    Q_UNUSED(self);
}

QCoro::Task<void> ModelManager::loadOrganizationModels()
{
    QPointer<ModelManager> self(this);
    QList<Model> models;
    if (m_deps.sources)
        models = co_await m_deps.sources->organizationModels();
    if (self)
        self->setOrganizationModels(models);
}

QCoro::Task<void> ModelManager::loadInstalledVoiceModels()
{
    QPointer<ModelManager> self(this);
    QStringList ids;
    if (m_deps.storage)
        ids = co_await m_deps.storage->installedModelIDs();
    if (self)
        self->setInstalledVoiceModelIDs(QSet<QString>(ids.cbegin(), ids.cend()));
}

QCoro::Task<void> ModelManager::loadCustomModels()
{
    QPointer<ModelManager> self(this);
    QList<Model> models;
    if (m_deps.sources)
        models = co_await m_deps.sources->loadCustomModels();
    if (self)
        self->setCustomModels(models);
}

QCoro::Task<void> ModelManager::loadRemoteModels()
{
    QPointer<ModelManager> self(this);
    QList<Model> models;
    if (m_deps.sources)
        models = co_await m_deps.sources->fetchCloudLanguageModels();
    if (self)
        self->setRemoteModels(models);
}

// --- custom models -----------------------------------------------------------------------

bool ModelManager::addCustomModel(const ModelConfiguration &configuration)
{
    if (m_deps.sources && !m_deps.sources->saveModelConfiguration(configuration))
        return false;
    const auto model = configuration.makeModel(false);
    if (!model)
        return true;
    m_customModels.removeIf([&](const Model &m) { return m.id == model->id; });
    emit customModelsChanged();
    m_customModels.append(*model);
    emit customModelsChanged();
    return true;
}

void ModelManager::removeCustomModel(const QString &id)
{
    m_customModels.removeIf([&](const Model &m) { return m.id == id; });
    emit customModelsChanged();
    if (!m_deps.sources)
        return;
    try {
        m_deps.sources->deleteModelConfiguration(id);
    } catch (const std::exception &error) {
        Log::info(QStringLiteral("Could not delete the configuration of custom model ") + id + QStringLiteral(": ")
                  + QString::fromUtf8(error.what()));
    }
}

} // namespace sonavra
