/*
 * Presents the modes as a flat list for QML, working from its own copy of the rows and of the
 * active mode's key. A changed list goes through refresh(), while a switch of the active mode
 * touches only the rows it concerns.
 */
#include "ui/state/ModesModel.h"

#include "shell/stores/ModeManager.h"
#include "ui/state/StateValues.h"

namespace sonavra {

// Rows and key are read before the signals are connected, so the first change is compared with a
// complete state.
ModesModel::ModesModel(ModeManager &manager, QObject *parent) : StateListModel(parent), m_manager(manager)
{
    m_rows = manager.modes();
    m_activeKey = manager.activeModeKey();
    connect(&manager, &ModeManager::modesChanged, this, &ModesModel::refresh);
    connect(&manager, &ModeManager::activeModeChanged, this, &ModesModel::activeModeChanged);
}

void ModesModel::refresh()
{
    // The mode's key identifies a row across the old and the new list.
    replaceRows(*this, m_rows, m_manager.modes(), [](const Mode &mode) { return mode.key; });
}

void ModesModel::activeModeChanged()
{
    // The old key is kept so that both rows get repainted: going from "a" to "b" marks those two
    // and leaves the others alone. m_activeKey must change before the signals go out, because
    // views may call data() while handling them.
    const QString previous = m_activeKey;
    m_activeKey = m_manager.activeModeKey();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].key == previous || m_rows[row].key == m_activeKey)
            emit dataChanged(index(row), index(row), {IsActiveRole});
    }
}

int ModesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModesModel::data(const QModelIndex &index, int role) const
{
    // Stops invalid, foreign or out-of-range indexes before m_rows is accessed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Mode &mode = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return mode.name;
    case KeyRole:
        return mode.key;
    case IconNameRole:
        return mode.iconName;
    case TypeRole:
        return QVariant::fromValue(ModeTypeEnum::from(mode.type));
    case VoiceModelIDRole:
        return mode.voiceModelID;
    case LanguageRole:
        return mode.language;
    case RealtimeOutputRole:
        return mode.realtimeOutput;
    case LanguageModelEnabledRole:
        return mode.languageModelEnabled;
    case LanguageModelIDRole:
        return mode.languageModelID;
    case IsActiveRole:
        // Compared with the cached key, so the answer changes only together with the signal from
        // activeModeChanged().
        return mode.key == m_activeKey;
    case ModeRole:
        return QVariant::fromValue(ModeValue(mode));
    default:
        return {};
    }
}

// QML sees only the roles named here, so a new role needs an entry here as well as a case in
// data().
QHash<int, QByteArray> ModesModel::roleNames() const
{
    return {{KeyRole, "key"},
            {NameRole, "name"},
            {IconNameRole, "iconName"},
            {TypeRole, "type"},
            {VoiceModelIDRole, "voiceModelID"},
            {LanguageRole, "language"},
            {RealtimeOutputRole, "realtimeOutput"},
            {LanguageModelEnabledRole, "languageModelEnabled"},
            {LanguageModelIDRole, "languageModelID"},
            {IsActiveRole, "isActive"},
            {ModeRole, "mode"}};
}

} // namespace sonavra
