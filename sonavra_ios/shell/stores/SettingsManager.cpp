/*
 * Holds a settings record in memory, tells observers which fields changed, and writes the record
 * to a JSON file after a delay. The edit methods go through change(), which edits a copy, hands it
 * to setSettings() for the signals and then schedules the save. Scheduling copies the record into
 * m_pending and restarts the timer; the timer or flush() passes that copy to performSave(), which
 * encodes it and lets the single worker thread write it. Loading a damaged file sets m_keepFile,
 * which lasts until the next scheduled save or load.
 */
#include "shell/stores/SettingsManager.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/DamagedJson.h"
#include "foundation/records/JsonFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QVariantMap>

namespace sonavra {

SettingsManager::SettingsManager(const Settings &settings, bool persisting, const QString &filePath, int debounce,
                                 QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_persisting(persisting)
    , m_filePath(filePath.isEmpty() ? Disk::settingsFile() : filePath)
{
    m_writer.setMaxThreadCount(1);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(debounce);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { performSave(m_pending); });
    // Without an application object there is no quit signal, and the destructor's flush alone
    // writes a pending change.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SettingsManager::flush);
}

SettingsManager::~SettingsManager()
{
    // The saved signal of this last write is posted to an object about to go, so it is not
    // delivered.
    flush();
    m_writer.waitForDone();
}

QVariantList SettingsManager::replacementList() const
{
    QVariantList list;
    for (const Replacement &r : m_settings.replacements)
        list.append(QVariantMap{{"id", r.id}, {"original", r.original}, {"with", r.with}});
    return list;
}

void SettingsManager::setSettings(const Settings &settings)
{
    if (settings == m_settings)
        return;
    // The old record is kept for the comparisons because m_settings is replaced first: a slot run
    // by one of these signals already reads the whole new record.
    const Settings old = m_settings;
    m_settings = settings;
    if (old.vocabulary != settings.vocabulary)
        emit vocabularyChanged();
    if (old.replacements != settings.replacements)
        emit replacementsChanged();
    if (old.modeKeys != settings.modeKeys)
        emit modeKeysChanged();
    if (old.favoriteModelIDs != settings.favoriteModelIDs)
        emit favoriteModelIDsChanged();
    emit settingsChanged();
}

void SettingsManager::change(const std::function<void(Settings &)> &edit, bool save)
{
    // The edit works on a copy, since setSettings compares old with new to pick the signals. An
    // edit that changes nothing emits none of them, yet with save set it still schedules a write.
    Settings next = m_settings;
    edit(next);
    setSettings(next);
    if (save)
        scheduleSave();
}

void SettingsManager::loadFromFile()
{
    m_unreadableCopy.clear();
    m_keepFile = false;
    if (!QFile::exists(m_filePath)) {
        setSettings(Settings::defaultSettings());
        return;
    }
    try {
        setSettings(json::decodeFile<Settings>(m_filePath, &Settings::fromJson));
        return;
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Error loading settings"), error);
    }
    // The file stays as it is until the user changes something; a copy is kept aside first, so
    // the first write loses nothing either.
    m_keepFile = true;
    bool madeNow = false;
    m_unreadableCopy = json::keepAside(m_filePath, &madeNow);
    // The digest covers the raw bytes, so different damage gives a different readProblemKey; a
    // file that cannot be opened counts as empty bytes.
    QFile file(m_filePath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_damagedDigest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    const std::optional<QJsonObject> readable = json::salvageObject(bytes);
    int dropped = 0;
    Settings kept = readable ? Settings::fromReadableParts(*readable, &dropped) : Settings();
    // Salvage that yields nothing leaves a blank record, and a blank record is swapped for the
    // defaults.
    const bool nothingReads = kept == Settings();
    setSettings(nothingReads ? Settings::defaultSettings() : kept);
    if (madeNow || m_unreadableCopy.isEmpty()) {
        // Once per damaged file: a later start finds the same copy and says nothing new.
        Log::error(
            QStringLiteral("Your settings file could not be read whole. ")
            + (nothingReads
                   ? QStringLiteral("None of it reads; the default settings are in use. ")
                   : QStringLiteral("Every entry that still reads is in use (%1 could not be read). ").arg(dropped))
            + (m_unreadableCopy.isEmpty() ? QStringLiteral("It is left as it is until you change a setting.")
                                          : QStringLiteral("The file as it was is kept as %1.").arg(m_unreadableCopy)));
    }
    emit readProblemChanged();
}

QString SettingsManager::readProblem() const
{
    if (!m_keepFile)
        return {};
    return m_unreadableCopy.isEmpty()
               ? QStringLiteral("Your settings file %1 could not be read whole; the entries that still read are in "
                                "use, and the file is left as it is until you change a setting.")
                     .arg(m_filePath)
               : QStringLiteral("Your settings file %1 could not be read whole; the entries that still read are in "
                                "use, and the file as it was is kept as %2.")
                     .arg(m_filePath, m_unreadableCopy);
}

QString SettingsManager::readProblemKey() const
{
    if (!m_keepFile)
        return {};
    return m_filePath + QLatin1Char(':') + QString::fromLatin1(m_damagedDigest);
}

void SettingsManager::adoptModeKeys(const QStringList &keys)
{
    // The order the mode files give: worth keeping, but not a reason to write over a file
    // that did not read whole.
    change([&](Settings &s) { s.modeKeys = keys; }, !m_keepFile);
}

void SettingsManager::setModeKeys(const QStringList &keys)
{
    change([&](Settings &s) { s.modeKeys = keys; }, true);
}

void SettingsManager::addVocabularyWord(const QString &word)
{
    // Trimming comes before the duplicate check: " foo " is refused when "foo" is there, while
    // "Foo" is added, as the comparison respects case.
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty() || m_settings.vocabulary.contains(trimmed))
        return;
    change([&](Settings &s) { s.vocabulary.append(trimmed); }, true);
}

void SettingsManager::removeVocabularyWord(const QString &word)
{
    change([&](Settings &s) { s.vocabulary.removeAll(word); }, true);
}

void SettingsManager::saveReplacement(const Replacement &replacement)
{
    if (replacement.original.isEmpty())
        return;
    change(
        [&](Settings &s) {
            // A known id is overwritten in place and keeps its position; a new one goes to the
            // end. The return leaves only the lambda, so the save still follows.
            for (Replacement &existing : s.replacements) {
                if (existing.id == replacement.id) {
                    existing = replacement;
                    return;
                }
            }
            s.replacements.append(replacement);
        },
        true);
}

void SettingsManager::deleteReplacement(const QString &id)
{
    change([&](Settings &s) { s.replacements.removeIf([&](const Replacement &r) { return r.id == id; }); }, true);
}

void SettingsManager::toggleFavoriteModelID(const QString &id)
{
    change(
        [&](Settings &s) {
            if (s.favoriteModelIDs.contains(id))
                s.favoriteModelIDs.removeAll(id);
            else
                s.favoriteModelIDs.append(id);
        },
        true);
}

void SettingsManager::addFavoriteModelID(const QString &id)
{
    if (m_settings.favoriteModelIDs.contains(id))
        return;
    change([&](Settings &s) { s.favoriteModelIDs.append(id); }, true);
}

void SettingsManager::removeFavoriteModelID(const QString &id)
{
    if (!m_settings.favoriteModelIDs.contains(id))
        return;
    change([&](Settings &s) { s.favoriteModelIDs.removeAll(id); }, true);
}

void SettingsManager::scheduleSave()
{
    // Without persistence m_keepFile stays set too, so a read problem remains reported.
    if (!m_persisting)
        return;
    if (m_keepFile) {
        m_keepFile = false; // the user's change: from now on the file is the record as it is
        emit readProblemChanged();
    }
    m_pending = m_settings; // the copy the write will use, as it is after this change
    // Starting a running timer begins the interval again: with 500 ms, edits at 0, 300 and 600 ms
    // give one write at about 1100 ms.
    m_saveTimer.start();
}

void SettingsManager::flush()
{
    // An active timer is the sign of a pending save; once it has fired, m_pending has already gone
    // to performSave.
    if (m_saveTimer.isActive()) {
        m_saveTimer.stop();
        performSave(m_pending);
    }
    // Waits also for a write that the timer started earlier.
    m_writer.waitForDone();
}

void SettingsManager::performSave(const Settings &settings)
{
    QByteArray bytes;
    try {
        // Encoding happens on the calling thread, so the worker needs only the path and bytes.
        // When it fails, nothing is written and saved is not emitted.
        bytes = json::serialize(settings.toJson(), json::FileFormat::pretty);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to encode settings"), error);
        return;
    }
    QPointer<SettingsManager> self(this);
    const QString path = m_filePath;
    m_writer.start([self, path, bytes] {
        QString why;
        const bool ok = Disk::writeOwnerOnly(path, bytes, &why);
        if (!ok)
            Log::write(QStringLiteral("Failed to save settings to disk"), LogError::fromText(why));
        // The result is posted to the manager's thread, which may be blocked in flush() meanwhile;
        // saved then comes once its event loop runs again.
        QMetaObject::invokeMethod(
            self.get(),
            [self, ok] {
                if (self)
                    emit self->saved(ok);
            },
            Qt::QueuedConnection);
    });
}

} // namespace sonavra
