#pragma once

#include "models/Model.h"
#include "models/ModelConfiguration.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the model manager and the model storage use of other subsystems. The language-model
// services, the engines and the vocabulary engine implement these; tests put fakes behind them.
namespace sonavra {

// The lists of language models that change at run time, and the saving of custom ones.
class LanguageModelSources
{
public:
    virtual ~LanguageModelSources() = default;
    // The user's saved custom language models, in listing order; never fails. Their keys,
    // kept in the keyring, may be missing: see readCustomModelKeys.
    virtual QCoro::Task<QList<Model>> loadCustomModels() = 0;
    // The keys of the user's custom models (by model id) as the keyring holds them, read apart
    // from the models since the keyring may be slow to answer or not answer at all. Never fails:
    // an id whose key could not be read is in `unreadable`.
    struct CustomModelKeys
    {
        QHash<QString, QString> keys;
        QSet<QString> unreadable;
    };
    virtual QCoro::Task<CustomModelKeys> readCustomModelKeys() { co_return CustomModelKeys{}; }
    // One custom model's key, asked of the keyring now (one read, which ends on the keyring's
    // own bound), in the same form: the key, or the id in `unreadable`, or neither when the
    // keyring holds none. Never fails, and never writes anything.
    virtual QCoro::Task<CustomModelKeys> readCustomModelKey(QString id)
    {
        Q_UNUSED(id);
        co_return CustomModelKeys{};
    }
    // The organization's configured models; empty without a stored policy; never fails.
    virtual QCoro::Task<QList<Model>> organizationModels() = 0;
    // The maker's cloud language models, or the last stored list; never fails.
    virtual QCoro::Task<QList<Model>> fetchCloudLanguageModels() = 0;
    // Saves the configuration (its key in the Vault); false, with the failure logged, when it
    // could not be kept (no keyring to hold the key).
    virtual bool saveModelConfiguration(const ModelConfiguration &configuration) = 0;
    // The same, saying why a configuration was not kept.
    enum class Kept { yes, keyringDidNotAnswer, no };
    virtual Kept keepModelConfiguration(const ModelConfiguration &configuration)
    {
        return saveModelConfiguration(configuration) ? Kept::yes : Kept::no;
    }
    // Removes the saved configuration; throws what the removal throws.
    virtual void deleteModelConfiguration(const QString &id) = 0;
};

// The local speech engines as the model code needs them.
class VoiceEngines
{
public:
    virtual ~VoiceEngines() = default;
    // Releases the loaded model of every local engine except the one of the given kind; with no
    // kind, or cloud, all of them and the vocabulary engine too. Never fails.
    virtual QCoro::Task<void> unloadEngines(std::optional<EngineType> except) = 0;
    // Readies the model's transcriber (loads an on-device model, fetches a service's key).
    // Answers whether the model is ready; a failed prepare is retried by the next warm-up.
    virtual QCoro::Task<bool> prepare(Model model, bool allowsFullCompute) = 0;
    // Loads an installed on-device model once so its compiled form is cached; throws the
    // engine's error. Does nothing for models that are not installed catalogue entries.
    virtual QCoro::Task<void> prewarmVoiceModel(Model model) = 0;
};

// The vocabulary engine's model bundle, only of use with an on-device voice model.
class VocabularyBundle
{
public:
    virtual ~VocabularyBundle() = default;
    virtual QCoro::Task<void> removeBundle() = 0;
};

} // namespace sonavra
