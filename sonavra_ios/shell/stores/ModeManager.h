#pragma once

#include "foundation/records/Mode.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace sonavra {

class ModeSecrets;
class Portal;
struct Model;

// The app's one store of dictation modes: the ordered list, the active mode, one JSON file per
// mode (named by its key) and the projection of both into the shared state for the keyboard.
// Main thread only; file work runs on one writer thread of its own, in request order. A mode's
// language-model API key lives in the secret store: the modes load without it, and it fills in
// once the store answers.
//
// Changes made while a load reads the files (create, edit, delete, reorder, a model for every
// mode, the active mode) are kept: the load applies them again to the list it read, writes the
// modes they changed, and publishes the shared state once the whole list is known.
//
// Saves are debounced per mode file: an edit of mode B or the deletion of mode B never cancels
// a pending save of mode A. Every key is checked as a safe path component before it names a
// file; a mode whose key is not safe is refused (UnsafePathComponentError).
class ModeManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString activeModeKey READ activeModeKey NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeName READ activeModeName NOTIFY activeModeChanged)
    Q_PROPERTY(QStringList modeKeys READ modeKeys NOTIFY modesChanged)

public:
    static constexpr int defaultSaveDelay = 500; // ms, what every caller of updateMode passes
    static std::shared_ptr<ModeSecrets> keychainSecrets();

    // folder empty: the app's modes folder. `secrets`: the keychain by default; null keeps API
    // keys in memory only (never in files). `saveDelay` replaces the half second wherever the
    // store picks the delay itself.
    ModeManager(Portal *portal, const QString &folder = {}, std::shared_ptr<ModeSecrets> secrets = keychainSecrets(),
                int saveDelay = defaultSaveDelay, QObject *parent = nullptr);
    ~ModeManager() override;

    const Mode &activeMode() const { return m_activeMode; }
    void setActiveMode(const Mode &mode);
    const QList<Mode> &modes() const { return m_modes; }
    void setModes(const QList<Mode> &modes);
    QString activeModeKey() const { return m_activeMode.key; }
    QString activeModeName() const { return m_activeMode.name; }
    QStringList modeKeys() const;
    const QString &folder() const { return m_folder; }
    int saveDelay() const { return m_saveDelay; }

    QCoro::Task<void> loadModes(QStringList order);
    QCoro::Task<QList<Mode>> loadModesFromDisk();
    // When the active mode's file could not be read at load and still cannot: the reason,
    // naming the file. No take may then run with a stand-in mode, whose engine may differ (a
    // cloud service instead of the user's local model). A file mended or removed since is
    // taken as it is now.
    std::optional<QString> unreadableActiveModeFile();
    static QList<Mode> orderedModes(const QList<Mode> &modes, const QStringList &keys);
    // The mode order to keep: `keys` (of the listed modes), with the key of each mode whose file
    // did not read at the last load put back where `stored` had it, after the same neighbour,
    // so that the mode comes back in its place once its file is mended.
    QStringList orderKeepingUnreadable(const QStringList &keys, const QStringList &stored) const;
    std::optional<Mode> mode(const QString &named) const;
    void syncActiveModeFromPortal();
    // Inserts or replaces the mode now and writes its file `saveAfter` ms later (restarted by a
    // newer request for the same key). Throws UnsafePathComponentError for an unsafe key.
    void updateMode(const Mode &mode, int saveAfter);
    void publishModesToPortal();
    void deleteMode(const Mode &mode);
    // Writes every pending mode file now and waits for all file work.
    void flush();
    bool hasPendingSave(const QString &key) const { return m_pending.contains(key); }

    // Making and reshaping modes. Pure unless said otherwise; throw UnsafePathComponentError
    // when the name cannot give a safe key.
    static const QStringList &customModeSymbols();
    static QString customPrompt();
    Mode applyTypeDefaults(Mode mode, ModeType type) const;
    QString uniqueKey(const QString &name) const;
    QString uniqueName(const QString &base, const std::optional<QString> &ignoringKey = std::nullopt) const;
    Mode makeMode(ModeType type, const std::optional<QString> &name = std::nullopt) const;
    Mode makeNewMode() const;
    Mode changeType(const Mode &mode, ModeType type) const;
    static QString baseName(const QString &name);
    Mode duplicateMode(const Mode &mode); // stores the copy

    // The organisation's speaker-separation policy for meeting modes; none when no policy is
    // stored (or it cannot be read). The stored organisation policy by default.
    using SpeakerSeparationPolicy = std::function<std::optional<bool>()>;
    void setSpeakerSeparationPolicy(SpeakerSeparationPolicy policy) { m_speakerPolicy = std::move(policy); }

    // Setting a model on one mode (pure) or on every mode (stored at once, without delay).
    static Mode applyingVoiceModel(const Model &model, Mode mode);
    static Mode applyingLanguageModel(const Model &model, Mode mode);
    void applyModelToAllModes(const Model &model);

signals:
    void activeModeChanged();
    void modesChanged();
    // After each mode file write attempt, on the main thread.
    void modeSaved(const QString &key, bool ok);

private:
    // A change to the list, kept while a load is under way so that the load can apply it again.
    using ListEdit = std::function<void(QList<Mode> &)>;
    void noteEdit(ListEdit edit);
    bool isLoading() const { return m_loads > 0; }
    void assignModes(const QList<Mode> &modes);
    void assignActiveMode(const Mode &mode);
    void applyLoaded(QList<Mode> loaded, qsizetype firstEdit);
    void scheduleSave(const Mode &mode, int saveAfter);
    void saveAllNow(const QList<Mode> &modes);
    void startSave(const QString &key);
    void enqueueWrite(const Mode &mode, bool publishAfter);
    // Reads the stored API keys of the modes on the secret store's thread; each fills in its
    // mode when it answers.
    void readSecrets(const QList<Mode> &modes);
    void applySecret(const QString &key, const QString &value);
    QString fileFor(const QString &key) const;

    Mode m_activeMode;
    QList<Mode> m_modes;
    QMap<QString, QString> m_unreadableFiles; // mode key → its file, unreadable at the last load
    QString m_unreadableActiveKey;            // the mode in use, when its file is one of them
    Portal *m_portal;
    QString m_folder;
    std::shared_ptr<ModeSecrets> m_secrets;
    int m_saveDelay;
    struct Pending
    {
        Mode mode;
        QTimer *timer;
    };
    QHash<QString, Pending> m_pending;
    SpeakerSeparationPolicy m_speakerPolicy;
    QThreadPool m_writer;         // one thread: the mode files
    QThreadPool m_secretsWorker;  // one thread: the secret store, which may be slow to answer
    QSet<QString> m_secretUnread; // modes whose stored key is still being read
    int m_loads = 0;              // loads under way
    QList<ListEdit> m_editsDuringLoad;
    std::optional<QString> m_chosenDuringLoad; // the key made active while a load was under way
};

} // namespace sonavra
