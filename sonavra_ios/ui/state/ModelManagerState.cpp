/*
 * Puts the model manager within reach of QML, forwarding calls to it and passing on its change
 * signals. QML names a model by its id, and find() turns that id into the full record wherever the
 * manager wants one. Apart from the row model no state is kept here, so getters read the manager
 * afresh on each call. A custom model travels as a ModelConfiguration: one is filled for editing,
 * then handed back to be stored.
 */
#include "ui/state/ModelManagerState.h"

#include "models/ModelManager.h"

#include <QUuid>
#include "shell/stores/SettingsManager.h"
#include "ui/state/Command.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

// m_models connects to the manager in the initializer list, before the connections below. With
// direct delivery, its rows therefore announce an install change before
// installedVoiceModelIDsChanged reaches QML from here. The manager is held by reference and must
// outlive this object.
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
    // When the registry has no manager, QML gets a null singleton instead of an object with a
    // dangling reference. The settings may be null, which ModelsModel accepts.
    ModelManager *manager = StateRegistry::require(engine, &StateObjects::modelManager, "ModelManager");
    return manager ? new ModelManagerState(*manager, StateRegistry::objects().settingsManager) : nullptr;
}

QStringList ModelManagerState::installedVoiceModelIDs() const
{
    // Sorting gives QML an order that does not depend on how the manager holds the ids.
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
    // An empty Model stands for "no failure"; hasDownloadFailure() tells the two apart.
    return ModelValue(m_manager.lastVoiceModelDownloadFailure().value_or(Model{}));
}

// Takes the first match in the manager's order, the same record ModelsModel keeps for a repeated
// id. The result is a copy, so it stays usable if the list changes during the command that
// follows.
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
    // An unknown id also reports ready, so a caller that must tell the two apart asks hasModel()
    // first.
    return VoiceModelStatusEnum::from(model ? m_manager.voiceModelStatus(*model).kind : VoiceModelStatus::Kind::ready);
}

qreal ModelManagerState::downloadProgress(const QString &id) const
{
    // Progress is 0.0 for an id without an entry, known or not.
    return m_manager.voiceModelDownloadProgress().value(id, 0.0);
}

void ModelManagerState::download(const QString &id)
{
    // An unknown id is ignored without any report; cancelling and deleting work the same way.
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

ModelConfigurationValue ModelManagerState::customModelConfiguration(const QString &modelId) const
{
    ModelConfiguration configuration;
    // This new id stays only if no custom model matches modelId; otherwise the loop overwrites it,
    // so that saving replaces the existing model.
    configuration.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    for (const Model &model : m_manager.customModels()) {
        if (model.id != modelId)
            continue;
        configuration.id = model.id;
        configuration.name = model.name;
        // A custom model carries its provider's name in its description, so it is read back from
        // there.
        configuration.providerName = model.description;
        configuration.providerID = model.provider.id;
        configuration.modelID = model.modelID.value_or(QString());
        configuration.hostScheme = model.hostScheme;
        configuration.hostURL = model.hostURL;
        configuration.hostPort = model.hostPort;
        configuration.completionPath = model.completionPath;
        configuration.format = modelFormatFromRaw(model.format.id);
    }
    // The key is not copied, so hasAPIKey is false here even for a model that has one;
    // addCustomModel() puts the stored key back when the field is still empty.
    return ModelConfigurationValue(configuration);
}

QString ModelManagerState::addCustomModel(const ModelConfigurationValue &configuration)
{
    // The argument is const, so a copy takes the missing id and key. The id is returned because
    // the caller may have passed none.
    ModelConfiguration stored = configuration.value;
    if (stored.id.isEmpty())
        stored.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (stored.APIKey.isEmpty()) {
        // An edit that did not touch the key keeps the stored one.
        for (const Model &model : m_manager.customModels()) {
            if (model.id == stored.id)
                stored.APIKey = model.APIKey.value_or(QString());
        }
    }
    m_manager.addCustomModel(stored);
    return stored.id;
}

bool ModelManagerState::isOrganizationModel(const QString &id) const
{
    const std::optional<Model> model = find(id);
    return model && m_manager.isOrganizationModel(*model);
}

ModelValue ModelManagerState::languageModelFor(const ModeValue &mode) const
{
    return ModelValue(m_manager.languageModel(mode.value).value_or(Model{}));
}

void ModelManagerState::clearDownloadFailure()
{
    m_manager.setLastVoiceModelDownloadFailure(std::nullopt);
}

QCoro::QmlTask ModelManagerState::loadModels()
{
    // commandResult turns the manager's result into a task to which QML can attach a callback.
    return commandResult(m_manager.loadModels());
}

} // namespace sonavra
