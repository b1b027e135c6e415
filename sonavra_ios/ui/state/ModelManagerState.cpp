#include "ui/state/ModelManagerState.h"

#include "models/ModelManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/Command.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

ModelManagerState::ModelManagerState(ModelManager &manager, SettingsManager *settings, QObject *parent)
    : QObject(parent), m_manager(manager), m_models(manager, settings)
{
    connect(&manager, &ModelManager::installedVoiceModelIDsChanged, this,
            &ModelManagerState::installedVoiceModelIDsChanged);
    connect(&manager, &ModelManager::isModelRecompilingChanged, this, &ModelManagerState::isModelRecompilingChanged);
    connect(&manager, &ModelManager::lastVoiceModelDownloadFailureChanged, this,
            &ModelManagerState::lastVoiceModelDownloadFailureChanged);
}

ModelManagerState *ModelManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    ModelManager *manager = StateRegistry::require(engine, &StateObjects::modelManager, "ModelManager");
    return manager ? new ModelManagerState(*manager, StateRegistry::objects().settingsManager) : nullptr;
}

QStringList ModelManagerState::installedVoiceModelIDs() const
{
    QStringList ids(m_manager.installedVoiceModelIDs().begin(), m_manager.installedVoiceModelIDs().end());
    ids.sort();
    return ids;
}

bool ModelManagerState::isModelRecompiling() const
{
    return m_manager.isModelRecompiling();
}

bool ModelManagerState::hasDownloadFailure() const
{
    return m_manager.lastVoiceModelDownloadFailure().has_value();
}

ModelValue ModelManagerState::lastVoiceModelDownloadFailure() const
{
    return ModelValue(m_manager.lastVoiceModelDownloadFailure().value_or(Model{}));
}

std::optional<Model> ModelManagerState::find(const QString &id) const
{
    for (const Model &model : m_manager.allModels()) {
        if (model.id == id)
            return model;
    }
    return std::nullopt;
}

bool ModelManagerState::hasModel(const QString &id) const
{
    return find(id).has_value();
}

ModelValue ModelManagerState::model(const QString &id) const
{
    return ModelValue(find(id).value_or(Model{}));
}

VoiceModelStatusEnum::Value ModelManagerState::status(const QString &id) const
{
    const std::optional<Model> model = find(id);
    return VoiceModelStatusEnum::from(model ? m_manager.voiceModelStatus(*model).kind : VoiceModelStatus::Kind::ready);
}

qreal ModelManagerState::downloadProgress(const QString &id) const
{
    return m_manager.voiceModelDownloadProgress().value(id, 0.0);
}

void ModelManagerState::download(const QString &id)
{
    if (const std::optional<Model> model = find(id))
        m_manager.downloadVoiceModel(*model);
}

void ModelManagerState::cancelDownload(const QString &id)
{
    if (const std::optional<Model> model = find(id))
        m_manager.cancelVoiceModelDownload(*model);
}

void ModelManagerState::deleteModel(const QString &id)
{
    if (const std::optional<Model> model = find(id))
        m_manager.deleteVoiceModel(*model);
}

void ModelManagerState::removeCustomModel(const QString &id)
{
    m_manager.removeCustomModel(id);
}

void ModelManagerState::clearDownloadFailure()
{
    m_manager.setLastVoiceModelDownloadFailure(std::nullopt);
}

QCoro::QmlTask ModelManagerState::loadModels()
{
    return commandResult(m_manager.loadModels());
}

} // namespace sonavra
