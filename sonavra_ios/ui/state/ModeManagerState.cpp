#include "ui/state/ModeManagerState.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "shell/stores/ModeManager.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

ModeManagerState::ModeManagerState(ModeManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_modes(manager)
{
    connect(&manager, &ModeManager::activeModeChanged, this, &ModeManagerState::activeModeChanged);
    connect(&manager, &ModeManager::modeSaved, this, &ModeManagerState::modeSaved);
}

ModeManagerState *ModeManagerState::create(QQmlEngine *, QJSEngine *engine)
{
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

ModeValue ModeManagerState::duplicateMode(const QString &key)
{
    const std::optional<Mode> mode = storedMode(m_manager, key);
    if (!mode)
        return ModeValue(Mode::defaultMode());
    try {
        return ModeValue(m_manager.duplicateMode(*mode));
    } catch (const Error &error) {
        Log::write(QStringLiteral("Mode not duplicated"), error);
        return ModeValue(*mode);
    }
}

ModeValue ModeManagerState::makeNewMode() const
{
    return ModeValue(m_manager.makeNewMode());
}

ModeValue ModeManagerState::changeType(const ModeValue &mode, ModeTypeEnum::Value type) const
{
    return ModeValue(m_manager.changeType(mode.value, ModeTypeEnum::to(type)));
}

ModeValue ModeManagerState::withLanguageModelAPIKey(const ModeValue &mode, const QString &key) const
{
    Mode changed = mode.value;
    changed.languageModelAPIKey = key;
    return ModeValue(changed);
}

} // namespace sonavra
