/*
 * Declares a list model that offers a mode's fields as separate roles, plus one role for the whole
 * record.
 */
#pragma once

#include "foundation/records/Mode.h"
#include "ui/state/ListReplace.h"

namespace sonavra {

class ModeManager;

// The user's modes in their stored order, one row per mode; follows ModeManager.
class ModesModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from ModeManager.modes")
public:
    enum Roles {
        // Starts above the range Qt reserves for its own roles, so none of these can clash with
        // Qt::DisplayRole and the like.
        KeyRole = Qt::UserRole + 1,
        NameRole,
        IconNameRole,
        TypeRole,
        VoiceModelIDRole,
        LanguageRole,
        RealtimeOutputRole,
        LanguageModelEnabledRole,
        LanguageModelIDRole,
        IsActiveRole,
        ModeRole, // the whole modeValue
    };
    Q_ENUM(Roles)

    explicit ModesModel(ModeManager &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void refresh();
    void activeModeChanged();

    // Held by reference, so the manager must outlive the model.
    ModeManager &m_manager;
    QList<Mode> m_rows;
    // The key last shown as active, needed to find the row that loses the mark.
    QString m_activeKey;
};

} // namespace sonavra
