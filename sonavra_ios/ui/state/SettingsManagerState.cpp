/*
 * Offers the SettingsManager to QML, with its lists as properties and its edits as commands. The
 * getters and most commands pass straight through, and the manager's signals are forwarded so that
 * bindings read again. Two commands do more: setting the mode order consults the ModeManager, and
 * saving a replacement checks and builds it first.
 */
#include "ui/state/SettingsManagerState.h"

#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

// The vocabulary model is a member built on the same manager. It lives exactly as long as this
// object, which is why its property can be constant.
SettingsManagerState::SettingsManagerState(SettingsManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_vocabulary(manager)
{
    connect(&manager, &SettingsManager::vocabularyChanged, this, &SettingsManagerState::vocabularyChanged);
    connect(&manager, &SettingsManager::modeKeysChanged, this, &SettingsManagerState::modeKeysChanged);
    connect(&manager, &SettingsManager::favoriteModelIDsChanged, this, &SettingsManagerState::favoriteModelIDsChanged);
}

SettingsManagerState *SettingsManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    SettingsManager *manager = StateRegistry::require(engine, &StateObjects::settingsManager, "SettingsManager");
    return manager ? new SettingsManagerState(*manager) : nullptr;
}

QStringList SettingsManagerState::vocabulary() const
{
    return m_manager.vocabulary();
}

QStringList SettingsManagerState::modeKeys() const
{
    return m_manager.modeKeys();
}

QStringList SettingsManagerState::favoriteModelIDs() const
{
    return m_manager.favoriteModelIDs();
}

void SettingsManagerState::setModeKeys(const QStringList &keys)
{
    // The screens order the modes they list; one whose file did not read keeps its place.
    const ModeManager *modes = StateRegistry::objects().modeManager;
    // Both the new and the stored order go in, since a list from the screens lacks the unreadable
    // modes and would drop their keys if stored alone. Without a ModeManager the keys are stored
    // as given.
    m_manager.setModeKeys(modes ? modes->orderKeepingUnreadable(keys, m_manager.modeKeys()) : keys);
}

void SettingsManagerState::addVocabularyWord(const QString &word)
{
    m_manager.addVocabularyWord(word);
}

void SettingsManagerState::removeVocabularyWord(const QString &word)
{
    m_manager.removeVocabularyWord(word);
}

QString SettingsManagerState::saveReplacement(const QString &id, const QString &original, const QString &with)
{
    // An original of spaces only would rewrite every space of every dictation.
    if (original.trimmed().isEmpty())
        return {};
    // A new entry keeps the id that make() gave it; a given id replaces that one, so the manager
    // can match the existing entry. Trimming served only the check above: the original is handed
    // on with its outer spaces.
    Replacement replacement = Replacement::make(original, with);
    if (!id.isEmpty())
        replacement.id = id;
    m_manager.saveReplacement(replacement);
    return replacement.id;
}

void SettingsManagerState::deleteReplacement(const QString &id)
{
    m_manager.deleteReplacement(id);
}

bool SettingsManagerState::isFavoriteModelID(const QString &id) const
{
    return m_manager.favoriteModelIDs().contains(id);
}

void SettingsManagerState::toggleFavoriteModelID(const QString &id)
{
    m_manager.toggleFavoriteModelID(id);
}

void SettingsManagerState::addFavoriteModelID(const QString &id)
{
    m_manager.addFavoriteModelID(id);
}

void SettingsManagerState::removeFavoriteModelID(const QString &id)
{
    m_manager.removeFavoriteModelID(id);
}

} // namespace sonavra
