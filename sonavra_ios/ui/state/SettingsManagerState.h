#pragma once

#include "ui/state/VocabularyModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class SettingsManager;

// The `SettingsManager` singleton: the user's vocabulary, replacements, mode order and favourite
// models. Every change is live at once and written to the settings file after a short pause.
class SettingsManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsManager)
    QML_SINGLETON
    Q_PROPERTY(QStringList vocabulary READ vocabulary NOTIFY vocabularyChanged)
    Q_PROPERTY(QStringList modeKeys READ modeKeys NOTIFY modeKeysChanged)
    Q_PROPERTY(QStringList favoriteModelIDs READ favoriteModelIDs NOTIFY favoriteModelIDsChanged)
    Q_PROPERTY(sonavra::VocabularyModel *vocabularyItems READ vocabularyItems CONSTANT)

public:
    explicit SettingsManagerState(SettingsManager &manager, QObject *parent = nullptr);
    static SettingsManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    QStringList vocabulary() const;
    QStringList modeKeys() const;
    QStringList favoriteModelIDs() const;
    VocabularyModel *vocabularyItems() { return &m_vocabulary; }

    Q_INVOKABLE void setModeKeys(const QStringList &keys);
    Q_INVOKABLE void addVocabularyWord(const QString &word);
    Q_INVOKABLE void removeVocabularyWord(const QString &word);
    // A new replacement when `id` is empty, else the one with that id changed; returns its id
    // (empty when `original` is empty and nothing was stored).
    Q_INVOKABLE QString saveReplacement(const QString &id, const QString &original, const QString &with);
    Q_INVOKABLE void deleteReplacement(const QString &id);
    Q_INVOKABLE bool isFavoriteModelID(const QString &id) const;
    Q_INVOKABLE void toggleFavoriteModelID(const QString &id);
    Q_INVOKABLE void addFavoriteModelID(const QString &id);
    // Removes every entry of `id` from the favourites (a removed model's detail sheet).
    Q_INVOKABLE void removeFavoriteModelID(const QString &id);

signals:
    void vocabularyChanged();
    void modeKeysChanged();
    void favoriteModelIDsChanged();

private:
    SettingsManager &m_manager;
    VocabularyModel m_vocabulary;
};

} // namespace sonavra
