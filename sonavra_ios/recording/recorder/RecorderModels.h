#pragma once

#include "foundation/records/Mode.h"
#include "models/Model.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace sonavra {

class ModelManager;

// What the recorder asks of the model library for every take.
class RecorderModels
{
public:
    virtual ~RecorderModels() = default;
    virtual std::optional<Model> voiceModel(const QString &id) const = 0;
    virtual std::optional<Model> languageModel(const Mode &mode) const = 0;
    // The mode's language model for the take's text, with its key; waits for the keyring's
    // reads still under way. `problem` says why a language model the mode names is left out.
    struct KeyedLanguageModel
    {
        std::optional<Model> model;
        std::optional<QString> problem;
    };
    virtual QCoro::Task<KeyedLanguageModel> keyedLanguageModel(Mode mode)
    {
        co_return KeyedLanguageModel{languageModel(mode), std::nullopt};
    }
    virtual bool modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const = 0;
    virtual bool isVoiceModelInstalled(const QString &id) const = 0;
    virtual void prepareVoiceModel(const Model &model, bool allowsFullCompute) = 0;
    virtual void warmUpVoiceModel(const Model &model, bool allowsFullCompute, bool showsRecompileNotice) = 0;
    virtual QCoro::Task<void> releaseResidentVoiceModel() = 0;
};

// The model library of the application.
class ModelManagerModels : public RecorderModels
{
public:
    explicit ModelManagerModels(ModelManager &manager) : m_manager(manager) {}
    std::optional<Model> voiceModel(const QString &id) const override;
    std::optional<Model> languageModel(const Mode &mode) const override;
    QCoro::Task<KeyedLanguageModel> keyedLanguageModel(Mode mode) override;
    bool modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const override;
    bool isVoiceModelInstalled(const QString &id) const override;
    void prepareVoiceModel(const Model &model, bool allowsFullCompute) override;
    void warmUpVoiceModel(const Model &model, bool allowsFullCompute, bool showsRecompileNotice) override;
    QCoro::Task<void> releaseResidentVoiceModel() override;

private:
    ModelManager &m_manager;
};

} // namespace sonavra
