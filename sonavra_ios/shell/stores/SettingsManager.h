#pragma once

#include "foundation/records/Settings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariantList>

namespace sonavra {

// Owns the user's Settings record: vocabulary, replacements, mode order and favourite models.
// Memory and observers change at once; the file follows one debounce interval after the last
// change, and a pending change is written at once when the application quits or the manager
// goes away, so closing the app right after an edit loses nothing.
class SettingsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList vocabulary READ vocabulary NOTIFY vocabularyChanged)
    Q_PROPERTY(QVariantList replacements READ replacementList NOTIFY replacementsChanged)
    Q_PROPERTY(QStringList modeKeys READ modeKeys NOTIFY modeKeysChanged)
    Q_PROPERTY(QStringList favoriteModelIDs READ favoriteModelIDs NOTIFY favoriteModelIDsChanged)
    Q_PROPERTY(QString readProblem READ readProblem NOTIFY readProblemChanged)

public:
    static constexpr int defaultDebounce = 500; // ms

    // filePath empty: the app's settings file.
    SettingsManager(const Settings &settings, bool persisting, const QString &filePath = {},
                    int debounce = defaultDebounce, QObject *parent = nullptr);
    ~SettingsManager() override;

    const Settings &settings() const { return m_settings; }
    // Stores and notifies (per changed field); schedules no save.
    void setSettings(const Settings &settings);
    QStringList vocabulary() const { return m_settings.vocabulary; }
    QStringList modeKeys() const { return m_settings.modeKeys; }
    QStringList favoriteModelIDs() const { return m_settings.favoriteModelIDs; }
    QVariantList replacementList() const; // maps {id, original, with}

    // Replaces `settings` from the file; a missing file gives the defaults silently. A file that
    // does not read whole is copied aside (see json::keepAside), every entry that still reads is
    // kept, the user is told once, and the file is written again only after the user's change.
    void loadFromFile();
    // Why the file did not read whole, while it is still left as it was; empty otherwise.
    QString readProblem() const;
    // The copy of the unreadable file; empty when there is none.
    const QString &unreadableCopy() const { return m_unreadableCopy; }
    // Names the damaged contents the problem is about (the file and a digest of its bytes), so
    // the same damage is told once; empty when there is no problem.
    QString readProblemKey() const;
    // The mode order the program found, not the user's change: not saved over a file that did
    // not read whole.
    void adoptModeKeys(const QStringList &keys);

    Q_INVOKABLE void setModeKeys(const QStringList &keys);
    Q_INVOKABLE void addVocabularyWord(const QString &word);
    Q_INVOKABLE void removeVocabularyWord(const QString &word);
    void saveReplacement(const Replacement &replacement);
    Q_INVOKABLE void deleteReplacement(const QString &id);
    Q_INVOKABLE void toggleFavoriteModelID(const QString &id);
    Q_INVOKABLE void addFavoriteModelID(const QString &id);
    Q_INVOKABLE void removeFavoriteModelID(const QString &id);

    // The debounced save of the record as it is now.
    void scheduleSave();
    // Writes a pending save now and waits for it; nothing when none is pending.
    void flush();
    bool hasPendingSave() const { return m_saveTimer.isActive(); }
    const QString &filePath() const { return m_filePath; }

signals:
    void settingsChanged();
    void vocabularyChanged();
    void replacementsChanged();
    void modeKeysChanged();
    void favoriteModelIDsChanged();
    // After every write attempt of the file, on the main thread.
    void saved(bool ok);
    void readProblemChanged();

private:
    void change(const std::function<void(Settings &)> &edit, bool save);
    void performSave(const Settings &settings);

    Settings m_settings;
    bool m_persisting;
    QString m_filePath;
    Settings m_pending;
    QTimer m_saveTimer;
    bool m_keepFile = false; // the file did not read whole and no change was made since
    QString m_unreadableCopy;
    QByteArray m_damagedDigest;
    QThreadPool m_writer; // one thread: writes land in the order they were made
};

} // namespace sonavra
