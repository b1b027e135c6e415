/*
 * Holds the model lists and the installed voice model ids, answers lookups over them and updates
 * them as loads, key reads and edits finish. Custom models are listed first and their keys are
 * merged in by a detached read, so one flag and two id sets record which keys are still unknown.
 * Choosing a model for a take and saving an edit both consult that state, to tell an unknown key
 * from one that does not exist. Coroutines that use members after a wait test a QPointer first,
 * because the manager may be gone by then.
 */
#include "models/ModelManager.h"

#include "foundation/Log.h"
#include "foundation/async/Detach.h"
#include "foundation/async/RunOn.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <algorithm>

namespace sonavra {

ModelManager::ModelManager(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    // Signals are connected to a signal here, so a change of one list is passed on as
    // allModelsChanged without a slot of its own.
    for (auto list : {&ModelManager::customModelsChanged, &ModelManager::organizationModelsChanged,
                      &ModelManager::remoteModelsChanged})
        connect(this, list, this, &ModelManager::allModelsChanged);
    // An empty std::function throws when called; the no-op lets post() call it without a test.
    if (!m_deps.post)
        m_deps.post = [](DarwinNotification) {};
    m_configurationRemovals.setMaxThreadCount(1);
}

// The removal pool is destroyed after this body and blocks until the removals already queued have
// run. They use the sources pointer, which is why the sources must outlive the manager.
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
    // The list is stored before the signal goes out, since directly connected slots run inside the
    // emit and read it back. The other setters keep the same order.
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

// The mere presence of an entry, even at 0, makes voiceModelStatus() answer downloading, so an
// entry has to be removed when its download ends.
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
    // The two lookups by id walk the lists in this same order without building the joined list, so
    // a change of order has to be made in all three places.
    return Model::voiceModels() + Model::languageModels() + m_customModels + m_organizationModels + m_remoteModels;
}

// The type is part of the match: if a custom language model and a remote voice model share an id,
// the language model is passed over and the remote one is returned.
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

// The provider is replaced in the returned copy only; the listed model keeps its own. Format, host
// and key still come from the listed model, and an unknown provider id changes nothing.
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

// With cloud models enabled the answer is false throughout. With them disabled, one cloud
// candidate that is not in the organization's list is enough for true, even if the other candidate
// runs on the device. Ids that match no model add no candidate.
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

// Compares ids alone, so it also answers true for a custom model that shares an id with an
// organization's; modeUsesCloudModels() compares whole models instead.
bool ModelManager::isOrganizationModel(const Model &model) const
{
    for (const Model &m : m_organizationModels)
        if (m.id == model.id)
            return true;
    return false;
}

// The order of the tests sets the precedence: a model that is installed and also has a progress
// entry of 0.4 counts as downloaded.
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
    // The organisation's models live in the keyring: read on their own, never waited for here.
    if (!m_readingOrganizationModels) {
        // Set before the coroutine is called, because a QCoro task runs at once up to its first
        // wait. Without sources the read finishes before detach() is even entered, and setting the
        // flag afterwards would leave it raised for good.
        m_readingOrganizationModels = true;
        detach(readOrganizationModels(self), QStringLiteral("organisation models"));
    }
    // Each call starts its load right away, so the three overlap; the waits below only collect
    // them, and their order does not matter.
    auto installed = loadInstalledVoiceModels();
    auto custom = loadCustomModels();
    auto remote = loadRemoteModels();
    co_await installed;
    co_await custom;
    co_await remote;
    Q_UNUSED(self);
}

// Static and given a QPointer, since a detached run can outlast the manager. The flag is reached
// through self only after the test that follows the wait.
QCoro::Task<void> ModelManager::readOrganizationModels(QPointer<ModelManager> self)
{
    QCoro::Task<void> loading = self->loadOrganizationModels();
    co_await loading;
    if (self)
        self->endKeyringRead(self->m_readingOrganizationModels);
}

// Without sources the list is emptied. The reading flag belongs to readOrganizationModels(), so a
// direct call of this method does not show in isReadingKeyring().
QCoro::Task<void> ModelManager::loadOrganizationModels()
{
    QPointer<ModelManager> self(this);
    QList<Model> models;
    if (m_deps.sources)
        models = co_await m_deps.sources->organizationModels();
    if (self)
        self->setOrganizationModels(models);
}

// The flag is cleared first, so that the signal comes only with the end of the last read: if the
// organization's models arrive while custom keys are still being read, nothing is emitted until
// those end too.
void ModelManager::endKeyringRead(bool &reading)
{
    reading = false;
    if (!isReadingKeyring())
        emit keyringReadsEnded();
}

// Needs m_deps.sources to be set, which loadCustomModels() checks before starting it.
QCoro::Task<void> ModelManager::readCustomModelKeys(QPointer<ModelManager> self)
{
    QCoro::Task<LanguageModelSources::CustomModelKeys> reading = self->m_deps.sources->readCustomModelKeys();
    const LanguageModelSources::CustomModelKeys read = co_await reading;
    if (!self)
        co_return;
    // Taken after the wait, so models added or removed during the read are respected.
    QList<Model> models = self->m_customModels;
    for (Model &model : models) {
        // A key the user gave meanwhile, or one read again meanwhile, stands.
        if (model.APIKey && !model.APIKey->isEmpty())
            continue;
        if (const auto key = read.keys.constFind(model.id); key != read.keys.cend())
            model.APIKey = *key;
    }
    // Rebuilt from nothing, so ids of models that have left the list drop out. A keyless model
    // that was not reported unreadable stays out as well: it has no stored key, which is a settled
    // answer.
    self->m_unreadableCustomKeys.clear();
    for (const Model &model : models) {
        if (read.unreadable.contains(model.id) && (!model.APIKey || model.APIKey->isEmpty()))
            self->m_unreadableCustomKeys.insert(model.id);
    }
    self->setCustomModels(models);
    self->endKeyringRead(self->m_readingCustomKeys);
}

// An id that is not listed, or a model that already has a key, is never unknown, whatever the sets
// still contain. For a keyless model one of three things is enough: the first read is running, the
// keyring failed to give the key, or a repeated read is running.
bool ModelManager::isCustomModelKeyUnknown(const QString &id) const
{
    const auto model = std::find_if(m_customModels.cbegin(), m_customModels.cend(),
                                    [&](const Model &m) { return m.id == id; });
    if (model == m_customModels.cend() || (model->APIKey && !model->APIKey->isEmpty()))
        return false;
    return m_readingCustomKeys || m_unreadableCustomKeys.contains(id) || m_rereadingCustomKeys.contains(id);
}

// The id is taken by value because the coroutine needs it after its waits, when a caller's string
// may be gone.
QCoro::Task<void> ModelManager::rereadCustomModelKey(QString id)
{
    QPointer<ModelManager> self(this);
    if (!m_deps.sources || !isCustomModelKeyUnknown(id))
        co_return;
    if (m_rereadingCustomKeys.contains(id)) {
        // The signal is sent for whichever model's read has ended, so the set is tested again
        // after each wake-up.
        while (self && self->m_rereadingCustomKeys.contains(id))
            co_await qCoro(self.data(), &ModelManager::customModelKeyReadEnded);
        co_return;
    }
    // Nothing suspends between the test above and this insert, so two calls for one model cannot
    // both start a read.
    m_rereadingCustomKeys.insert(id);
    QCoro::Task<LanguageModelSources::CustomModelKeys> reading = m_deps.sources->readCustomModelKey(id);
    const LanguageModelSources::CustomModelKeys read = co_await reading;
    if (!self)
        co_return;
    // Must happen before the signal at the end; otherwise a waiting call would wake, still find
    // the id and wait for another signal.
    self->m_rereadingCustomKeys.remove(id);
    const auto key = read.keys.constFind(id);
    if (key != read.keys.cend()) {
        QList<Model> models = self->m_customModels;
        for (Model &model : models) {
            // A key entered while the read was under way is kept.
            if (model.id == id && (!model.APIKey || model.APIKey->isEmpty()))
                model.APIKey = *key;
        }
        self->m_unreadableCustomKeys.remove(id);
        self->setCustomModels(models);
    } else if (read.unreadable.contains(id)) {
        self->m_unreadableCustomKeys.insert(id);
    } else {
        // The keyring answered that it holds none.
        self->m_unreadableCustomKeys.remove(id);
    }
    emit self->customModelKeyReadEnded(id);
}

// There are three outcomes: a mode without a language model gives neither model nor problem, a
// usable model comes alone, and a failure gives only the problem. An empty result without a
// problem therefore means that no rewrite was asked for.
QCoro::Task<ModelManager::KeyedLanguageModel> ModelManager::keyedLanguageModel(Mode mode)
{
    QPointer<ModelManager> self(this);
    if (!mode.languageModelEnabled)
        co_return KeyedLanguageModel{};
    // This lookup only decides what to wait for; its result is not returned.
    std::optional<Model> model = languageModel(mode);
    if (model && isCustomModelKeyUnknown(model->id)) {
        // One read of its own, bounded as any read of the keyring, in place of whatever the
        // start's reads still have before them.
        QCoro::Task<void> rereading = rereadCustomModelKey(model->id);
        co_await rereading;
    } else if (!model) {
        // Perhaps one of the organisation's, still being read: that is one read as well.
        while (self && self->m_readingOrganizationModels)
            co_await qCoro(self.data(), &ModelManager::keyringReadsEnded);
    }
    if (!self)
        co_return KeyedLanguageModel{};
    KeyedLanguageModel keyed;
    // Looked up afresh, because the earlier copy lacks a key that arrived during the wait and the
    // lists may have changed.
    keyed.model = languageModel(mode);
    if (!keyed.model) {
        // Its file gone or unreadable, or the organisation no longer offers it: the mode still
        // asks for a rewrite, so the take must not pass as one.
        Log::error(
            QStringLiteral("The language model %1 of the mode %2 is missing").arg(mode.languageModelID, mode.key));
        keyed.problem = QStringLiteral("the language model of the mode \"%1\" is missing from the model library; "
                                       "the text is kept as transcribed")
                            .arg(mode.name);
        co_return keyed;
    }
    // Tests the set and not isCustomModelKeyUnknown(), which stays true for a keyless model while
    // the first read of all keys is running. A model for which the keyring answered that it holds
    // no key thus goes through without one.
    if (m_unreadableCustomKeys.contains(keyed.model->id) && (!keyed.model->APIKey || keyed.model->APIKey->isEmpty())) {
        keyed.problem = QStringLiteral("the keyring did not answer, so the API key of the language model \"%1\" "
                                       "could not be read; the text is kept as transcribed")
                            .arg(keyed.model->name);
        // Cleared only after its name has gone into the message.
        keyed.model.reset();
    }
    co_return keyed;
}

// The answer replaces the whole set and is not merged into it; without a store the set becomes
// empty.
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
    if (!self)
        co_return;
    // Listed before the key read starts, since readCustomModelKeys() fills keys into
    // m_customModels and needs the models to be there.
    self->setCustomModels(models);
    // Their keys come from the keyring, read on their own.
    if (m_deps.sources && !m_readingCustomKeys) {
        // Raised before the call for the same reason as in loadModels(). A reload during a key
        // read starts no second one: the read under way merges into the list that is current when
        // it ends.
        m_readingCustomKeys = true;
        detach(readCustomModelKeys(self), QStringLiteral("custom model keys"));
    }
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

bool ModelManager::refusesEmptyKey(const ModelConfiguration &configuration) const
{
    // An edit without a key keeps the stored one; while the keyring has not given it, saving
    // would put an empty key in its place.
    const bool known = std::any_of(m_customModels.cbegin(), m_customModels.cend(),
                                   [&](const Model &m) { return m.id == configuration.id; });
    // An empty key passes for an id that is not listed yet, and for a listed model once its key is
    // known or the keyring has answered that there is none.
    if (configuration.APIKey.isEmpty() && known && isCustomModelKeyUnknown(configuration.id)) {
        Log::error(QStringLiteral("The custom model %1 was not saved: the keyring has not given its key yet")
                       .arg(configuration.id));
        return true;
    }
    return false;
}

// Saves on the calling thread and returns only when that is done. Without sources the model is
// listed but stored nowhere.
bool ModelManager::addCustomModel(const ModelConfiguration &configuration)
{
    if (refusesEmptyKey(configuration))
        return false;
    if (m_deps.sources && !m_deps.sources->saveModelConfiguration(configuration))
        return false;
    listCustomModel(configuration);
    return true;
}

QCoro::Task<bool> ModelManager::saveCustomModel(ModelConfiguration configuration)
{
    QCoro::Task<LanguageModelSources::Kept> keeping = keepCustomModel(std::move(configuration));
    co_return co_await keeping == LanguageModelSources::Kept::yes;
}

QCoro::Task<LanguageModelSources::Kept> ModelManager::keepCustomModel(ModelConfiguration configuration)
{
    using Kept = LanguageModelSources::Kept;
    QPointer<ModelManager> self(this);
    if (refusesEmptyKey(configuration))
        co_return Kept::no;
    if (LanguageModelSources *sources = m_deps.sources) {
        // Captures copies of the pointer and the configuration, not this, because the manager may
        // be destroyed while the worker saves. The configuration is copied and not moved since it
        // is listed afterwards.
        auto save = [sources, configuration] { return sources->keepModelConfiguration(configuration); };
        const Kept kept = co_await runOn(QThreadPool::globalInstance(), std::move(save));
        // If the manager has gone, the answer is no even when the save succeeded, as the model was
        // never listed.
        if (kept != Kept::yes || !self)
            co_return self ? kept : Kept::no;
    }
    self->listCustomModel(configuration);
    co_return Kept::yes;
}

void ModelManager::listCustomModel(const ModelConfiguration &configuration)
{
    // A key given with the configuration settles the question, so an earlier failed read no longer
    // counts. An empty one leaves the mark in place.
    if (!configuration.APIKey.isEmpty())
        m_unreadableCustomKeys.remove(configuration.id);
    // A configuration of another type than language gives no model: it may have been saved, but it
    // is not listed and no signal is sent.
    const auto model = configuration.makeModel(false);
    if (!model)
        return;
    // Replacing is done as a removal and an append, each with its own signal. Saving A again in
    // the list A, B shows observers first B and then B, A, so an edited model moves to the end.
    m_customModels.removeIf([&](const Model &m) { return m.id == model->id; });
    emit customModelsChanged();
    m_customModels.append(*model);
    emit customModelsChanged();
}

void ModelManager::removeCustomModel(const QString &id)
{
    m_customModels.removeIf([&](const Model &m) { return m.id == id; });
    emit customModelsChanged();
    if (!m_deps.sources)
        return;
    // Its key goes from the keyring, which may be slow to answer: from a worker.
    m_configurationRemovals.start([sources = m_deps.sources, id] {
        // An exception that escaped from a pool thread would end the process. It is logged
        // instead, and the model stays out of the list even if the deletion failed.
        try {
            sources->deleteModelConfiguration(id);
        } catch (const std::exception &error) {
            Log::info(QStringLiteral("Could not delete the configuration of custom model ") + id + QStringLiteral(": ")
                      + QString::fromUtf8(error.what()));
        }
    });
}

} // namespace sonavra
