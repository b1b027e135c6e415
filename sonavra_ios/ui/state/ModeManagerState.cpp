/*
 * Gives the mode list and editor their access to a ModeManager held by reference. Commands that
 * take a key first resolve it to a copy of the stored mode, and an unknown key ends in no change
 * or in the default mode. The editor works on ModeValue copies: withModel(), changeType() and
 * withLanguageModelAPIKey() return a changed copy, which takes effect once it is passed to
 * saveMode(). Where storing, duplicating or creating a mode throws an Error, it is logged and
 * turned into a message or a fallback value for QML.
 */
#include "ui/state/ModeManagerState.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "models/ModelManager.h"
#include "shell/stores/ModeManager.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

ModeManagerState::ModeManagerState(ModeManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_modes(manager)
{
    connect(&manager, &ModeManager::activeModeChanged, this, &ModeManagerState::activeModeChanged);
    // The file is written after saveMode() has returned, so the outcome of the write reaches QML
    // through this signal and not through the returned message.
    connect(&manager, &ModeManager::modeSaved, this, &ModeManagerState::modeSaved);
}

ModeManagerState *ModeManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    // As the manager is kept by reference, a null one must end here without an object.
    ModeManager *manager = StateRegistry::require(engine, &StateObjects::modeManager, "ModeManager");
    return manager ? new ModeManagerState(*manager) : nullptr;
}

ModeValue ModeManagerState::activeMode() const
{
    return ModeValue(m_manager.activeMode());
}

QString ModeManagerState::activeModeKey() const
{
    return m_manager.activeModeKey();
}

namespace {
// Compares keys exactly and returns a copy, so callers can go on using the mode while the
// manager's list changes.
std::optional<Mode> storedMode(const ModeManager &manager, const QString &key)
{
    for (const Mode &mode : manager.modes()) {
        if (mode.key == key)
            return mode;
    }
    return std::nullopt;
}
} // namespace

void ModeManagerState::selectMode(const QString &key)
{
    if (const std::optional<Mode> mode = storedMode(m_manager, key))
        m_manager.setActiveMode(*mode);
}

bool ModeManagerState::hasMode(const QString &key) const
{
    return storedMode(m_manager, key).has_value();
}

ModeValue ModeManagerState::mode(const QString &key) const
{
    // An unknown key cannot be told from a stored mode by this result; callers that need to know
    // ask hasMode() first.
    return ModeValue(storedMode(m_manager, key).value_or(Mode::defaultMode()));
}

QString ModeManagerState::saveMode(const ModeValue &mode)
{
    try {
        m_manager.updateMode(mode.value, ModeManager::defaultSaveDelay);
    } catch (const Error &error) {
        Log::write(QStringLiteral("Mode not saved"), error);
        return error.localizedDescription();
    }
    return {};
}

void ModeManagerState::deleteMode(const QString &key)
{
    if (const std::optional<Mode> mode = storedMode(m_manager, key))
        m_manager.deleteMode(*mode);
}

void ModeManagerState::moveMode(int from, int to)
{
    QList<Mode> modes = m_manager.modes();
    // Both positions are indexes into the present list, so `to` equal to the size is rejected too,
    // and a move onto itself stores nothing.
    if (from < 0 || to < 0 || from >= modes.size() || to >= modes.size() || from == to)
        return;
    // `to` is the index the mode ends at, with no correction for the gap it leaves: moving 0 to 2
    // in A, B, C, D gives B, C, A, D.
    modes.move(from, to);
    m_manager.setModes(modes);
}

ModeValue ModeManagerState::duplicateMode(const QString &key)
{
    const std::optional<Mode> mode = storedMode(m_manager, key);
    if (!mode)
        return ModeValue(Mode::defaultMode());
    try {
        return ModeValue(m_manager.duplicateMode(*mode));
    } catch (const Error &error) {
        Log::write(QStringLiteral("Mode not duplicated"), error);
        // The source mode is returned when no copy could be made, so a result that still has the
        // key passed in means nothing was duplicated.
        return ModeValue(*mode);
    }
}

ModeValue ModeManagerState::makeNewMode() const
{
    return ModeValue(m_manager.makeNewMode());
}

ModeValue ModeManagerState::createMode(ModeTypeEnum::Value type, const QString &name) const
{
    try {
        // An empty name is passed on as nullopt, which leaves the naming to makeMode() instead of
        // asking for a mode with a blank name.
        return ModeValue(
            m_manager.makeMode(ModeTypeEnum::to(type), name.isEmpty() ? std::nullopt : std::optional(name)));
    } catch (const Error &error) {
        Log::write(QStringLiteral("Mode not created"), error);
        // If the given name led to the error, this second attempt without it still gives the
        // editor a mode to show.
        return ModeValue(m_manager.makeMode(ModeTypeEnum::to(type)));
    }
}

bool ModeManagerState::hasModeMatching(const QString &text) const
{
    // Looser than hasMode(): for a stored key "work", the text " work " matches here, while
    // hasMode() compares it untrimmed and finds nothing.
    return m_manager.mode(text).has_value();
}

ModeValue ModeManagerState::modeMatching(const QString &text) const
{
    return ModeValue(m_manager.mode(text).value_or(Mode::defaultMode()));
}

namespace {
// A registry without a model manager counts as "no such model", so withModel() hands its mode back
// unchanged and applyModelToAllModes() does nothing.
std::optional<Model> modelWithID(const QString &id)
{
    ModelManager *models = StateRegistry::objects().modelManager;
    if (!models)
        return std::nullopt;
    for (const Model &model : models->allModels()) {
        if (model.id == id)
            return model;
    }
    return std::nullopt;
}
} // namespace

ModeValue ModeManagerState::withModel(const ModeValue &mode, const QString &modelID) const
{
    const std::optional<Model> model = modelWithID(modelID);
    if (!model)
        return mode;
    // A model of any type other than voice is applied as the language model. The result is a new
    // value; the stored mode is untouched.
    return ModeValue(model->type == ModelType::voice ? ModeManager::applyingVoiceModel(*model, mode.value)
                                                     : ModeManager::applyingLanguageModel(*model, mode.value));
}

void ModeManagerState::applyModelToAllModes(const QString &modelID)
{
    if (const std::optional<Model> model = modelWithID(modelID))
        m_manager.applyModelToAllModes(*model);
}

void ModeManagerState::publishModesToPortal()
{
    m_manager.publishModesToPortal();
}

ModeValue ModeManagerState::changeType(const ModeValue &mode, ModeTypeEnum::Value type) const
{
    return ModeValue(m_manager.changeType(mode.value, ModeTypeEnum::to(type)));
}

ModeValue ModeManagerState::withLanguageModelAPIKey(const ModeValue &mode, const QString &key) const
{
    // The argument is const and belongs to the caller, so the key is set on a copy.
    Mode changed = mode.value;
    changed.languageModelAPIKey = key;
    return ModeValue(changed);
}

} // namespace sonavra
