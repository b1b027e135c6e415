/*
 * Holds the form for one language model, from loading and model list lookup to the key check and
 * saving. A changed key drops the fetched list and starts a delayed lookup, whose answer may fill
 * in the model and its name. Saving refuses disallowed plain http, checks the key where no list
 * has vouched for it, keeps the configuration and only then points the mode at it. The slow steps
 * are coroutines that can outlive the editor, so after waiting they test a guarded pointer, and
 * fetches and saves also compare a generation number.
 */
#include "ui/modelsmodes/CustomModelEditor.h"

#include "foundation/async/Detach.h"
#include "foundation/Error.h"
#include "foundation/Net.h"
#include "models/Model.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>
#include <QUrlQuery>
#include <QUuid>

#include <qcoro/qcorotimer.h>

namespace sonavra {

namespace {

// Upper-case UUID without braces, used as the identity of a new model or copy.
QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

CustomModelEditor::CustomModelEditor(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    // The generation is read when the timer fires, so the fetch carries the number of the latest
    // key or provider change.
    connect(&m_debounce, &QTimer::timeout, this,
            [this] { detach(fetch(m_fetchGeneration), QStringLiteral("custom model list")); });
}

CustomModelEditor::~CustomModelEditor() = default;

// Fills the members directly instead of through the setters, which would clear the key on a
// provider change or replace the saved name on a model change. An ID that isn't in the list leaves
// the editor as it was and sends no signal.
void CustomModelEditor::load(const QString &modelId)
{
    for (const Model &model : StateAccess::customModels()) {
        if (model.id != modelId)
            continue;
        m_existingID = model.id;
        m_name = model.name;
        m_providerId = model.provider.id;
        m_providerName = model.description.value_or(QString());
        m_modelID = model.modelID.value_or(QString());
        m_apiKey = model.APIKey.value_or(QString());
        // An empty key alone may simply mean that none is stored; only when the key is also marked
        // unknown is the keyring asked again.
        if (m_apiKey.isEmpty() && StateAccess::isCustomModelKeyUnknown(model.id)) {
            m_storedKey = StoredKey::reading;
            detach(rereadKey(model.id), QStringLiteral("custom model key"));
        }
        try {
            // Only the custom provider has an address to edit. If the stored parts don't form a
            // valid one, the field is left empty and the rest still loads.
            m_apiURL = model.provider.id == QLatin1String("custom") ? model.completionURL().toString() : QString();
        } catch (const Error &) {
            m_apiURL.clear();
        }
        emit changed();
        return;
    }
}

// The ID is taken by value because the coroutine continues after the caller's string may be gone.
// The wait returns no key; it is looked up afterwards in the refreshed model list.
QCoro::Task<void> CustomModelEditor::rereadKey(QString id)
{
    QPointer<CustomModelEditor> self(this);
    QCoro::Task<void> reading = StateAccess::rereadCustomModelKey(id);
    co_await reading;
    // The editor may have been destroyed or have loaded another model during the wait, and this
    // key must not land in that model's form.
    if (!self || self->m_existingID != id)
        co_return;
    QString key;
    for (const Model &model : StateAccess::customModels()) {
        if (model.id == id)
            key = model.APIKey.value_or(QString());
    }
    // An empty key that is no longer marked unknown counts as known: the keyring answered and
    // there is none.
    self->m_storedKey = key.isEmpty() && StateAccess::isCustomModelKeyUnknown(id) ? StoredKey::unreadable
                                                                                  : StoredKey::known;
    // A key typed meanwhile is the user's.
    if (!key.isEmpty() && self->m_apiKey.isEmpty()) {
        self->m_apiKey = key;
        self->refreshModelIDs();
    }
    emit self->changed();
}

QString CustomModelEditor::apiKeyNote() const
{
    // A key typed in its place is what a save keeps.
    if (!m_apiKey.isEmpty())
        return QString();
    switch (m_storedKey) {
    case StoredKey::known:
        return QString();
    case StoredKey::reading:
        return QCoreApplication::translate("ModelCustomConfigurationView", "Asking the keyring for the API key...");
    case StoredKey::unreadable:
        return QCoreApplication::translate("ModelCustomConfigurationView",
                                           "The keyring did not answer, so the stored API key could not be read. "
                                           "It stays as it is unless you enter a new one.");
    }
    return QString();
}

void CustomModelEditor::clearError()
{
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        emit changed();
    }
}

// Key, model and fetched list belong to the previous provider, so they are cleared together.
// Stopping the timer cancels a waiting lookup, and the new generation makes one already under way
// drop its answer.
void CustomModelEditor::setProviderId(const QString &id)
{
    if (id == m_providerId)
        return;
    m_providerId = id;
    m_errorText.clear();
    m_apiKey.clear();
    m_modelID.clear();
    m_fetched.reset();
    m_debounce.stop();
    ++m_fetchGeneration;
    if (isCustomProvider()) {
        m_providerName.clear();
        m_apiURL.clear();
    }
    emit changed();
}

void CustomModelEditor::setName(const QString &value)
{
    if (value != m_name) {
        m_name = value;
        emit changed();
    }
}

void CustomModelEditor::setProviderName(const QString &value)
{
    if (value != m_providerName) {
        m_providerName = value;
        emit changed();
    }
}

// Overwrites the name with the listed name of the chosen model, or with the bare ID when there is
// no list or no match. It sends no signal; its callers do that once they are finished.
void CustomModelEditor::fillNameFromModelID()
{
    if (m_modelID.isEmpty())
        return;
    m_name = m_modelID;
    if (m_fetched) {
        for (const ModelID &entry : *m_fetched) {
            if (entry.id == m_modelID) {
                m_name = entry.name;
                break;
            }
        }
    }
}

void CustomModelEditor::setModelID(const QString &value)
{
    if (value == m_modelID)
        return;
    m_modelID = value;
    m_errorText.clear();
    fillNameFromModelID();
    emit changed();
}

void CustomModelEditor::setApiKey(const QString &value)
{
    if (value == m_apiKey)
        return;
    m_apiKey = value;
    m_errorText.clear();
    emit changed();
    // Comes after the new key is stored, since refreshModelIDs() decides from it whether to look
    // up at all.
    refreshModelIDs();
}

void CustomModelEditor::setApiURL(const QString &value)
{
    if (value != m_apiURL) {
        m_apiURL = value;
        m_errorText.clear();
        emit changed();
    }
}

// No list yet gives a single placeholder with an empty value; a fetched list that is empty gives
// no entries.
QVariantList CustomModelEditor::modelOptions() const
{
    QVariantList out;
    if (!m_fetched) {
        out << QVariantMap{{"value", QString()},
                           {"label", QCoreApplication::translate("ModelCustomConfigurationView", "Enter API Key")}};
        return out;
    }
    for (const ModelID &entry : *m_fetched)
        out << QVariantMap{{"value", entry.id}, {"label", entry.name}};
    return out;
}

// A running test blocks a second save. Built-in providers need only the key, while a custom one
// also needs a model ID, an address and a provider name.
bool CustomModelEditor::saveIsDisabled() const
{
    if (m_testing || m_apiKey.isEmpty())
        return true;
    if (!isCustomProvider())
        return false;
    return m_modelID.isEmpty() || m_apiURL.isEmpty() || m_providerName.isEmpty();
}

void CustomModelEditor::refreshModelIDs()
{
    // Remembered before the reset, so a signal goes out only if the options really change back to
    // the placeholder.
    const bool had = m_fetched.has_value();
    m_fetched.reset();
    m_debounce.stop();
    ++m_fetchGeneration;
    if (had)
        emit changed();
    if (m_apiKey.isEmpty() || isCustomProvider())
        return;
    // Each further key change restarts the wait, so typing a key leads to one request after the
    // last keystroke instead of one per character.
    m_debounce.start(m_debounceMs);
}

QCoro::Task<void> CustomModelEditor::fetch(quint64 generation)
{
    QPointer<CustomModelEditor> self(this);
    const QString key = m_apiKey;
    const QString provider = m_providerId;
    // Other providers are not looked up here, so their options keep the placeholder.
    if (provider != QLatin1String("openai") && provider != QLatin1String("anthropic"))
        co_return;
    const std::optional<QList<ModelID>> list = co_await StateAccess::fetchProviderModelIDs(provider, key);
    // An answer for an older key or provider, or for an editor that went away, is dropped.
    if (!self || generation != self->m_fetchGeneration || !list)
        co_return;
    self->m_fetched = list;
    // A selection that the list doesn't contain is replaced by the first entry, along with its
    // name. A listed selection keeps the name it has, which the user may have typed.
    const bool listed = std::any_of(list->cbegin(), list->cend(),
                                    [&](const ModelID &m) { return m.id == self->m_modelID; });
    if (!listed && !list->isEmpty()) {
        self->m_modelID = list->first().id;
        self->fillNameFromModelID();
    }
    emit self->changed();
}

// Falls back from the typed name to the provider's name, and for an unknown provider to its ID.
QString CustomModelEditor::displayName() const
{
    if (!m_name.isEmpty())
        return m_name;
    const std::optional<IntelligenceProvider> provider = IntelligenceProvider::lookup(m_providerId);
    return provider ? provider->name : m_providerId;
}

// Builds the configuration from the current fields, unsaved edits included. For a built-in
// provider the host, path and query stay unset.
ModelConfiguration CustomModelEditor::makeConfiguration(const QString &id, const QString &name) const
{
    ModelConfiguration c;
    c.id = id;
    c.name = name;
    c.providerID = m_providerId;
    c.modelID = m_modelID;
    c.APIKey = m_apiKey;
    c.type = ModelType::language;
    if (!isCustomProvider())
        return c;
    c.providerName = m_providerName;
    try {
        const QUrl url = Model::normalizedHostURL(m_apiURL);
        c.hostScheme = url.scheme();
        c.hostURL = url.host();
        // QUrl reports -1 when the address names no port; hostPort then stays unset.
        if (url.port() > 0)
            c.hostPort = url.port();
        c.completionPath = url.path();
        QMap<QString, QString> params;
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            // Parameters without a value are left out, and of a repeated name the last value wins,
            // because inserting into the map replaces the earlier one.
            if (!value.isEmpty())
                params.insert(key, value);
        }
        if (!params.isEmpty())
            c.queryParams = params;
    } catch (const Error &) {
        // No endpoint: the key test decides.
    }
    return c;
}

void CustomModelEditor::save(const ModeValue &mode)
{
    m_errorText.clear();
    if (isCustomProvider()) {
        // ID and name are left blank because this configuration serves only to inspect the parsed
        // scheme and host.
        const ModelConfiguration c = makeConfiguration(QString(), QString());
        // Tested before runSave() starts, so a refused address never gets as far as the key check.
        if (c.hostScheme == QLatin1String("http") && c.hostURL && !Net::allowsPlainHttp(*c.hostURL)) {
            m_errorText = QCoreApplication::translate(
                "ModelCustomConfigurationView",
                "Plain http is only allowed for this computer and the local network; use https.");
            emit changed();
            return;
        }
    }
    m_testing = true;
    emit changed();
    detach(runSave(mode, ++m_saveGeneration), QStringLiteral("custom model save"));
}

QCoro::Task<void> CustomModelEditor::runSave(ModeValue modeValue, quint64 generation)
{
    QPointer<CustomModelEditor> self(this);
    const QString id = m_existingID.isEmpty() ? newID() : m_existingID;
    // Built before the first wait, so edits made while the key is being checked don't change what
    // is stored.
    const ModelConfiguration configuration = makeConfiguration(id, displayName());
    StateAccess::KeyCheck result = StateAccess::KeyCheck::accepted;
    // A fetched list shows that the provider accepted this key, as any change of key discards the
    // list. Without one, the key is checked by a request, or rejected outright when the fields
    // don't make a model.
    if (!m_fetched) {
        const std::optional<Model> model = configuration.makeModel(false);
        if (!model) {
            result = StateAccess::KeyCheck::rejected;
        } else {
            result = co_await StateAccess::checkAPIKey(*model);
        }
    }
    // Dismissed meanwhile: nothing is stored.
    if (!self || generation != self->m_saveGeneration)
        co_return;
    self->m_testing = false;
    if (result != StateAccess::KeyCheck::accepted) {
        self->m_errorText = result == StateAccess::KeyCheck::unavailable
                                ? QCoreApplication::translate("ModelCustomConfigurationView",
                                                              "The provider is busy or failing; try again.")
                                : QCoreApplication::translate("ModelCustomConfigurationView",
                                                              "Provider rejected your API request");
        emit self->changed();
        co_return;
    }
    QCoro::Task<LanguageModelSources::Kept> saving = StateAccess::keepCustomModel(configuration);
    const LanguageModelSources::Kept kept = co_await saving;
    // The model may already be kept at this point; a closed editor or a newer save only stops the
    // messages, the mode update and the signals.
    if (!self || generation != self->m_saveGeneration)
        co_return;
    if (kept != LanguageModelSources::Kept::yes) {
        // Nothing was kept: the user hears it now, not at the next start.
        self->m_errorText =
            kept == LanguageModelSources::Kept::keyringDidNotAnswer
                ? QCoreApplication::translate(
                    "ModelCustomConfigurationView",
                    "The model could not be saved: the desktop's keyring did not answer. Try again in a moment.")
                : QCoreApplication::translate(
                    "ModelCustomConfigurationView",
                    "The model could not be saved: its API key needs the desktop's keyring, and none could keep it.");
        emit self->changed();
        co_return;
    }
    // Reached only after the configuration was kept, so the mode is never pointed at a model that
    // failed to save. The mode is a copy, and updateMode() hands the change over.
    Mode mode = modeValue.value;
    mode.languageModelProviderID = configuration.providerID;
    mode.languageModelID = configuration.id;
    mode.languageModelAPIKey.clear(); // the configuration's own key, kept in the keyring, is used
    StateAccess::updateMode(mode);
    emit self->changed();
    emit self->saved(configuration.id);
    emit self->done();
}

namespace {

// Takes the configuration by value, so the save doesn't depend on the editor, which may close as
// soon as duplicate() emits done.
QCoro::Task<void> saveCopy(ModelConfiguration copy)
{
    QCoro::Task<bool> saving = StateAccess::saveCustomModel(std::move(copy));
    co_await saving; // a copy that could not be kept is not listed; the log says why
}

} // namespace

void CustomModelEditor::duplicate()
{
    // The new ID keeps the original untouched; a model shown as "Draft" gets a copy named "Draft
    // 2".
    const ModelConfiguration copy = makeConfiguration(newID(), displayName() + QStringLiteral(" 2"));
    // Saved on a worker, as a save is: its key goes to the keyring.
    detach(saveCopy(copy), QStringLiteral("custom model copy"));
    emit done();
}

void CustomModelEditor::remove()
{
    // A model that was never loaded from the list has no ID, so there is nothing to remove and
    // done is not sent.
    if (m_existingID.isEmpty())
        return;
    StateAccess::removeCustomModel(m_existingID);
    emit done();
}

} // namespace sonavra
