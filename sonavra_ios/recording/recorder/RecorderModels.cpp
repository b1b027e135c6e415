/*
 * Answers the recorder's questions about models by handing each call to the application's model
 * manager. The manager is held by reference and must outlive this object; no answer is cached
 * here.
 */
#include "recording/recorder/RecorderModels.h"

#include "models/ModelManager.h"

namespace sonavra {

std::optional<Model> ModelManagerModels::voiceModel(const QString &id) const
{
    return m_manager.voiceModel(id);
}
std::optional<Model> ModelManagerModels::languageModel(const Mode &mode) const
{
    return m_manager.languageModel(mode);
}
QCoro::Task<RecorderModels::KeyedLanguageModel> ModelManagerModels::keyedLanguageModel(Mode mode)
{
    // The task is a named local because GCC 12 destroys argument temporaries of a co_await
    // expression twice.
    QCoro::Task<ModelManager::KeyedLanguageModel> keying = m_manager.keyedLanguageModel(std::move(mode));
    ModelManager::KeyedLanguageModel keyed = co_await keying;
    // The manager's result and the interface's are separate types, so the fields are moved across
    // one by one.
    co_return KeyedLanguageModel{std::move(keyed.model), std::move(keyed.problem)};
}

bool ModelManagerModels::modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const
{
    return m_manager.modeUsesCloudModels(mode, cloudModelsEnabled);
}
bool ModelManagerModels::isVoiceModelInstalled(const QString &id) const
{
    // Tests membership in the manager's installed IDs, so an unknown ID gives false.
    return m_manager.installedVoiceModelIDs().contains(id);
}
void ModelManagerModels::prepareVoiceModel(const Model &model, bool allowsFullCompute)
{
    m_manager.prepareVoiceModel(model, allowsFullCompute);
}
void ModelManagerModels::warmUpVoiceModel(const Model &model, bool allowsFullCompute, bool showsRecompileNotice)
{
    m_manager.warmUpVoiceModel(model, allowsFullCompute, showsRecompileNotice);
}
QCoro::Task<void> ModelManagerModels::releaseResidentVoiceModel()
{
    return m_manager.releaseResidentVoiceModel();
}

} // namespace sonavra
