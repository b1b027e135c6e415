/*
 * Answers the interface's questions about models: whether one can run here, what an organization's
 * policy blocks, and which labels, controls and menu entries to show. Most answers start from an
 * id, which `find` turns into a model from the current state, and the static rules then judge that
 * model. Results are not stored. Instead, changes to models, favorites, modes or policy raise a
 * revision number, and a binding that passes this number as the otherwise unread int argument is
 * evaluated again. An id without a model is judged as a default `Model` in some methods and
 * answered directly in others.
 */
#include "ui/modelsmodes/ModelFacts.h"

#include "foundation/records/Language.h"
#include "platform/crash/CrashReporter.h"
#include "ui/modelsmodes/ModelLibraryModel.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>
#include <unistd.h>

namespace sonavra {

namespace {

// Returns a reference to the one static value, so the test setter and `hasHighMemory` share it.
// While it is unset, the measured memory decides.
std::optional<bool> &highMemoryOverride()
{
    static std::optional<bool> value;
    return value;
}

// Measured once, at the first call. The product is made in double, so it can't overflow a 32-bit
// long, and a failed `sysconf` (-1) counts as low memory. The limit is one byte under 6 GiB:
// 1572864 pages of 4096 bytes are 6442450944 bytes and pass.
bool deviceHasHighMemory()
{
    static const bool value = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && pageSize > 0 && double(pages) * double(pageSize) > 6442450943.0;
    }();
    return value;
}

std::optional<OrganizationVaultData> policy()
{
    return StateAccess::organizationPolicy();
}

QVariantMap providerMap(const IntelligenceProvider &provider)
{
    return {{"id", provider.id},
            {"name", provider.name},
            {"host", provider.host},
            {"plainScheme", provider.hostScheme == IntelligenceProviderHostScheme::http}};
}

QVariantMap item(const QString &id, const QString &name)
{
    return {{"id", id}, {"name", name}};
}

} // namespace

ModelFacts::ModelFacts(QObject *parent) : QObject(parent)
{
    StateAccess::onModelsChanged(this, [this] { bump(); });
    StateAccess::onFavoritesChanged(this, [this] { bump(); });
    StateAccess::onModesChanged(this, [this] { bump(); });
    StateAccess::onOrganizationPolicyChanged(this, [this] { bump(); });
}

ModelFacts *ModelFacts::create(QQmlEngine *, QJSEngine *)
{
    return new ModelFacts;
}

void ModelFacts::bump()
{
    ++m_revision;
    emit revisionChanged();
}

bool ModelFacts::hasHighMemory()
{
    return highMemoryOverride().value_or(deviceHasHighMemory());
}

void ModelFacts::setHighMemoryForTesting(std::optional<bool> value)
{
    highMemoryOverride() = value;
}

// A cohere model needs high memory whatever its size. Others run on a low-memory device while
// `sizeMB` is below 1536, so 1535 passes and 1536 does not.
bool ModelFacts::isSupportedOnDevice(const Model &model)
{
    if (model.engine == EngineType::cohere)
        return hasHighMemory();
    return hasHighMemory() || model.sizeMB() < 1536;
}

// The first match wins, so the order of the checks is the order of importance: a model that is
// both deprecated and experimental shows as deprecated, and one the device can't run shows as
// unsupported whatever else is true of it. The keyboard warning comes last and concerns voice
// models alone.
ModelFacts::Availability ModelFacts::availabilityOf(const Model &model)
{
    if (!isSupportedOnDevice(model))
        return ModelAvailabilityEnum::Unsupported;
    if (model.deprecated)
        return ModelAvailabilityEnum::Deprecated;
    if (model.legacy)
        return ModelAvailabilityEnum::Legacy;
    if (model.experimental)
        return ModelAvailabilityEnum::Experimental;
    if (model.type != ModelType::voice)
        return ModelAvailabilityEnum::Normal;
    if (model.engine == EngineType::ggml || model.engine == EngineType::cohere)
        return ModelAvailabilityEnum::SlowInKeyboard;
    return ModelAvailabilityEnum::Normal;
}

// The tags are independent and keep this order: an experimental English model with "distil" in its
// id gives "Beta En Lite", and a model with none of these gives an empty text.
QString ModelFacts::tagsTextOf(const Model &model)
{
    QStringList tags;
    if (model.experimental)
        tags << QStringLiteral("Beta");
    if (model.language == QLatin1String("en"))
        tags << QStringLiteral("En");
    if (model.id.contains(QLatin1String("distil")))
        tags << QStringLiteral("Lite");
    return tags.join(QLatin1Char(' '));
}

// The table is built at the first call and matched on the whole id, so a new variant needs its own
// key even when it shares a caption. An id outside the table gives an empty name.
QString ModelFacts::editionNameOf(const QString &id)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        const auto add = [&](std::initializer_list<const char *> ids, const char *caption) {
            for (const char *key : ids)
                table.insert(QString::fromLatin1(key), QString::fromUtf8(caption));
        };
        add({"tiny", "tiny.en"}, "Sonavra Tovel");
        add({"base", "base.en"}, "Sonavra Mirrex");
        add({"small", "small.en"}, "Sonavra Quandle");
        add({"medium", "medium.en", "medium-distil"}, "Sonavra Pellax");
        add({"large", "large-distil"}, "Sonavra Vantor");
        add({"large-v3-turbo"}, "Sonavra Vantor V3 Turbo");
        return table;
    }();
    return names.value(id);
}

// Two rating points fill one segment and an odd point fills a further one: 7 becomes 3.5 and
// rounds up to 4. The clamp holds 12 at 5 and a negative rating at 0.
int ModelFacts::filledSegmentsOf(int rating)
{
    return std::clamp(int(std::ceil(rating * 0.5)), 0, 5);
}

// Returns a copy of the first model with that id, so a caller's result doesn't follow later
// changes of the state.
std::optional<Model> ModelFacts::find(const QString &id) const
{
    for (const Model &model : StateAccess::allModels()) {
        if (model.id == id)
            return model;
    }
    return std::nullopt;
}

bool ModelFacts::isOrganizationModel(const Model &model) const
{
    return StateAccess::isOrganizationModel(model);
}

// Needs a policy that turns cloud models off. Without a policy nothing is blocked, and the
// organization's own cloud models stay allowed even then.
bool ModelFacts::blockedByOrganization(const Model &model) const
{
    const std::optional<OrganizationVaultData> org = policy();
    return org && !org->cloudModelsEnabled && model.engine == EngineType::cloud && !isOrganizationModel(model);
}

bool ModelFacts::isSupportedOnDevice(const QString &id) const
{
    return isSupportedOnDevice(find(id).value_or(Model{}));
}

int ModelFacts::availability(const QString &id) const
{
    return availabilityOf(find(id).value_or(Model{}));
}

QString ModelFacts::tagsText(const QString &id) const
{
    return tagsTextOf(find(id).value_or(Model{}));
}

QString ModelFacts::typeText(const QString &id) const
{
    const Model model = find(id).value_or(Model{});
    const QString kind = model.type == ModelType::voice
                             ? QCoreApplication::translate("ModelDetailSheet", "Voice Model")
                             : QCoreApplication::translate("ModelDetailSheet", "Language Model");
    const QString where = model.engine == EngineType::cloud
                              ? QCoreApplication::translate("ModelDetailSheet", "Cloud")
                              : QCoreApplication::translate("ModelDetailSheet", "Offline");
    // The placeholders let a translation reorder the two parts, as in "Voice Model, Cloud". Both
    // are filled in one call, so text from the first is not searched for the second placeholder.
    return QCoreApplication::translate("ModelDetailSheet", "%1, %2").arg(kind, where);
}

bool ModelFacts::isCustomLanguageModel(const QString &id) const
{
    const std::optional<Model> model = find(id);
    return model && model->type == ModelType::language && model->provider != providers::maker()
           && !model->belongsToOrganization;
}

// The organization's name comes first, then a custom model's own description, then the display
// provider. An organization model whose policy carries no organization record falls through to the
// later choices.
QString ModelFacts::providerText(const QString &id, int) const
{
    const Model model = find(id).value_or(Model{});
    if (isOrganizationModel(model)) {
        const std::optional<OrganizationVaultData> org = policy();
        if (org && org->organization)
            return org->organization->name;
    }
    if (isCustomLanguageModel(id) && model.description && !model.description->isEmpty())
        return *model.description;
    const IntelligenceProvider shown = model.displayProvider();
    return shown == providers::n3Display() ? QStringLiteral("Sonavra") : shown.name;
}

bool ModelFacts::isBlockedByOrganization(const QString &id, int) const
{
    const std::optional<Model> model = find(id);
    return model && blockedByOrganization(*model);
}

// An unknown id is judged here as a default `Model`, so a caller that must tell a missing model
// apart needs `find`, as `isUsable` and `isDimmed` do.
bool ModelFacts::isUnavailable(const QString &id, int) const
{
    const Model model = find(id).value_or(Model{});
    return !isSupportedOnDevice(model) || blockedByOrganization(model);
}

// Deprecation isn't asked about here: a deprecated model that is downloaded, supported and not
// blocked is usable, though `isDimmed` still dims it.
bool ModelFacts::isUsable(const QString &id, int) const
{
    const std::optional<Model> model = find(id);
    if (!model || isUnavailable(id))
        return false;
    const VoiceModelStatusEnum::Value status = StateAccess::voiceModelStatus(*model);
    return status == VoiceModelStatusEnum::Ready || status == VoiceModelStatusEnum::Downloaded;
}

bool ModelFacts::isDimmed(const QString &id, int) const
{
    const std::optional<Model> model = find(id);
    if (!model)
        return true;
    // A model that is still downloading isn't dimmed for its status, unlike one not downloaded.
    return model->deprecated || isUnavailable(id)
           || StateAccess::voiceModelStatus(*model) == VoiceModelStatusEnum::NotDownloaded;
}

int ModelFacts::controlState(const QString &id, int) const
{
    const Model model = find(id).value_or(Model{});
    const bool favorite = StateAccess::favoriteModelIDs().contains(id);
    // Deprecation is settled before device support, so a deprecated favorite keeps its favorite
    // control even on a device that can't run it, and one that isn't a favorite shows the warning
    // instead of a download.
    if (model.deprecated)
        return favorite ? ModelControlStateEnum::Favorite : ModelControlStateEnum::DeprecatedWarning;
    if (!isSupportedOnDevice(model))
        return ModelControlStateEnum::Unsupported;
    switch (StateAccess::voiceModelStatus(model)) {
    case VoiceModelStatusEnum::Downloading:
        return ModelControlStateEnum::Progress;
    case VoiceModelStatusEnum::NotDownloaded:
        return ModelControlStateEnum::Download;
    default:
        return ModelControlStateEnum::Favorite;
    }
}

// Offered from two modes up, since with one there is nothing to spread the choice to. Legacy and
// experimental models pass.
bool ModelFacts::showsUseInAllModes(const QString &id, int) const
{
    const std::optional<Model> model = find(id);
    if (!model || StateAccess::modes().size() <= 1)
        return false;
    const Availability shown = availabilityOf(*model);
    if (shown == ModelAvailabilityEnum::Unsupported || shown == ModelAvailabilityEnum::Deprecated
        || blockedByOrganization(*model))
        return false;
    // A voice model that runs on the device must be installed first. Language models and cloud
    // voice models skip that check.
    return model->type != ModelType::voice || model->engine == EngineType::cloud
           || StateAccess::installedVoiceModelIDs().contains(model->id);
}

bool ModelFacts::isWhisperModel(const QString &id) const
{
    const std::optional<Model> model = find(id);
    return model && model->engine == EngineType::ggml && model->format == providers::builtIn(QStringLiteral("openai"));
}

QVariantMap ModelFacts::displayProvider(const QString &id) const
{
    return providerMap(find(id).value_or(Model{}).displayProvider());
}

QVariantMap ModelFacts::provider(const QString &providerID) const
{
    const std::optional<IntelligenceProvider> found = IntelligenceProvider::lookup(providerID);
    return found ? providerMap(*found) : QVariantMap{};
}

bool ModelFacts::hasProvider(const QString &providerID) const
{
    return IntelligenceProvider::lookup(providerID).has_value();
}

QVariantList ModelFacts::voiceLanguages(const QString &voiceModelID) const
{
    QList<Language> list;
    const std::optional<Model> model = StateAccess::voiceModel(voiceModelID);
    // A voice model that can't be found still gets a language list, the whisper one, rather than
    // an empty one.
    if (!model)
        list = languages::whisper();
    else if (model->language == QLatin1String("en"))
        list = languages::englishOnly();
    else
        list = supportedLanguages(model->id);
    QVariantList out;
    for (const Language &language : list)
        out << item(language.id, language.name);
    return out;
}

// Tags are cut at the first "-" or "_" and lowercased, so "PT_br" and "pt-PT" both compare as
// "pt". The entries keep their given order, whatever the order of preference.
QVariantList ModelFacts::preferredOnly(const QVariantList &languages, const QStringList &preferred)
{
    const auto base = [](const QString &tag) {
        return tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    };
    QStringList codes;
    for (const QString &tag : preferred)
        codes << base(tag);
    QVariantList out;
    for (const QVariant &entry : languages) {
        if (codes.contains(base(entry.toMap().value("id").toString())))
            out << entry;
    }
    return out;
}

QVariantMap ModelFacts::language(const QString &code)
{
    const Language found = Language::lookup(code);
    return item(found.id, found.name);
}

// Builds the menu for choosing a mode's voice or language model: titled sections, an entry for a
// current model that no section holds, and facts about the current selection. Both kinds go
// through the same steps, with `voice` picking the lists and lookups.
QVariantMap ModelFacts::modelMenu(const ModeValue &modeValue, bool voice) const
{
    const Mode &mode = modeValue.value;
    QList<Model> favorites;
    {
        const QList<Model> all = StateAccess::allModels();
        // The favorites are the outer loop, so the menu follows their order and not that of all
        // models. Ids of the other kind or without a model drop out, and a repeated id is added
        // once.
        for (const QString &id : StateAccess::favoriteModelIDs()) {
            for (const Model &model : all) {
                if (model.id == id && (model.type == ModelType::voice) == voice) {
                    if (!std::any_of(favorites.cbegin(), favorites.cend(), [&](const Model &m) { return m.id == id; }))
                        favorites << model;
                    break;
                }
            }
        }
    }
    const Model &recommended = voice ? Model::n3Voice() : Model::n3Language();
    const std::optional<Model> current = voice ? StateAccess::voiceModel(mode.voiceModelID)
                                               : StateAccess::languageModel(mode.languageModelID);
    const auto inFavorites = [&](const QString &id) {
        return std::any_of(favorites.cbegin(), favorites.cend(), [&](const Model &m) { return m.id == id; });
    };
    const auto items = [](const QList<Model> &models) {
        QVariantList out;
        for (const Model &model : models)
            out << item(model.id, model.name);
        return out;
    };
    QVariantList sections;
    const QString favoritesTitle = QCoreApplication::translate("ModeView", "Favorites");
    // The recommended model appears once: among the favorites if it is one, otherwise in a section
    // of its own above them.
    if (inFavorites(recommended.id)) {
        sections << QVariantMap{{"title", favoritesTitle}, {"items", items(favorites)}};
    } else {
        sections << QVariantMap{{"title", QCoreApplication::translate("ModeView", "Recommended")},
                                {"items", items({recommended})}};
        if (!favorites.isEmpty())
            sections << QVariantMap{{"title", favoritesTitle}, {"items", items(favorites)}};
    }
    QVariant pinned;
    // With R recommended, A and B favorites and C current, the sections hold R, A and B, and C is
    // pinned. With A current, nothing is pinned and the value stays invalid.
    if (current && current->id != recommended.id && !inFavorites(current->id))
        pinned = item(current->id, current->name);
    QVariantMap menu{
        {"sections", sections},
        {"pinned", pinned},
        {"selectedId", current ? QVariant(current->id) : QVariant()},
        {"found", current.has_value()},
        {"currentName", current ? current->name : QCoreApplication::translate("ModeView", "Model removed")}};
    // When a language model is gone, the mode's stored provider id can still name its provider. A
    // missing voice model has no such fallback, so the menu then carries no "provider" key and
    // readers must allow for that.
    if (current)
        menu.insert("provider", providerMap(current->displayProvider()));
    else if (!voice) {
        if (const std::optional<IntelligenceProvider> p = IntelligenceProvider::lookup(mode.languageModelProviderID))
            menu.insert("provider", providerMap(*p));
    }
    menu.insert("isWhisperModel", current && current->engine == EngineType::ggml
                                      && current->displayProvider() == providers::builtIn(QStringLiteral("openai")));
    return menu;
}

QVariantList ModelFacts::visibleFilters(int selectionFilter, bool policyInForce, bool cloudModelsEnabled,
                                        bool namesOrganization)
{
    // The filter arrives as a plain int and is cast unchecked, so it must hold a
    // `ModelLibraryFilterEnum` value. The rule itself lives in `ModelLibraryModel`.
    return ModelLibraryModel::visibleFilters(ModelLibraryFilterEnum::Value(selectionFilter), policyInForce,
                                             cloudModelsEnabled, namesOrganization);
}

void ModelFacts::countUsage(const QString &metric)
{
    crash::CrashReporter::shared().incrementMetric(metric);
}

// Holds while the mode uses the legacy cloud model and doesn't translate to English; turning
// translation on ends it.
bool ModelFacts::isVantorLegacyOffer(const ModeValue &mode) const
{
    return mode.value.voiceModelID == Model::vantorCloudLegacy().id && !mode.value.translateToEnglish;
}

} // namespace sonavra
