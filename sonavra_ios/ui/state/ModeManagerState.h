#pragma once

#include "ui/state/ModesModel.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class ModeManager;

// The `ModeManager` singleton: the user's modes, the active one, and the commands of the mode
// list and editor. Edits are stored at once and written to the mode's file half a second later.
class ModeManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ModeManager)
    QML_SINGLETON
    Q_PROPERTY(sonavra::ModeValue activeMode READ activeMode NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeKey READ activeModeKey WRITE selectMode NOTIFY activeModeChanged)
    Q_PROPERTY(sonavra::ModesModel *modes READ modes CONSTANT)

public:
    explicit ModeManagerState(ModeManager &manager, QObject *parent = nullptr);
    static ModeManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    ModeValue activeMode() const;
    QString activeModeKey() const;
    ModesModel *modes() { return &m_modes; }

    // Makes the stored mode under `key` the active one; unknown keys change nothing.
    Q_INVOKABLE void selectMode(const QString &key);
    Q_INVOKABLE bool hasMode(const QString &key) const;
    // The stored mode under `key`, or the default mode.
    Q_INVOKABLE sonavra::ModeValue mode(const QString &key) const;
    // Stores the edited copy (a new key is appended to the list); the message when the mode's
    // key cannot name a file, else the empty text.
    Q_INVOKABLE QString saveMode(const sonavra::ModeValue &mode);
    Q_INVOKABLE void deleteMode(const QString &key);
    // Moves the mode at `from` to stand at `to` (the drag-to-reorder list); the order is the
    // caller's to store.
    Q_INVOKABLE void moveMode(int from, int to);
    // Stores a copy under a fresh name and key and returns it.
    Q_INVOKABLE sonavra::ModeValue duplicateMode(const QString &key);
    // The mode list's add button: the first kind no mode has yet (custom when all are there),
    // not stored.
    Q_INVOKABLE sonavra::ModeValue makeNewMode() const;
    // A new mode of `type` named after it (a custom one `name`), made unique; not stored.
    Q_INVOKABLE sonavra::ModeValue createMode(sonavra::ModeTypeEnum::Value type, const QString &name = {}) const;
    // The first mode whose key is the trimmed text, else whose name equals it ignoring case.
    Q_INVOKABLE bool hasModeMatching(const QString &text) const;
    Q_INVOKABLE sonavra::ModeValue modeMatching(const QString &text) const;
    // The mode changed to `type`, with that type's defaults.
    Q_INVOKABLE sonavra::ModeValue changeType(const sonavra::ModeValue &mode, sonavra::ModeTypeEnum::Value type) const;
    // The copy with the user's own API key for its language model (kept in the keyring on save).
    Q_INVOKABLE sonavra::ModeValue withLanguageModelAPIKey(const sonavra::ModeValue &mode, const QString &key) const;
    // The copy set to the model with that id (voice or language, by the model's type); the
    // copy unchanged when no model has it.
    Q_INVOKABLE sonavra::ModeValue withModel(const sonavra::ModeValue &mode, const QString &modelID) const;
    // Sets the model on every mode and stores them all at once.
    Q_INVOKABLE void applyModelToAllModes(const QString &modelID);
    // Writes the modes and the active one into the keyboard's shared state.
    Q_INVOKABLE void publishModesToPortal();

signals:
    void activeModeChanged();
    void modeSaved(const QString &key, bool ok);

private:
    ModeManager &m_manager;
    ModesModel m_modes;
};

} // namespace sonavra
