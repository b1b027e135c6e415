#include "shell/stores/SettingsManager.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/JsonFile.h"

#include <QCoreApplication>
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
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SettingsManager::flush);
}

SettingsManager::~SettingsManager()
{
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
    Settings next = m_settings;
    edit(next);
    setSettings(next);
    if (save)
        scheduleSave();
}

void SettingsManager::loadFromFile()
{
    if (!QFile::exists(m_filePath)) {
        setSettings(Settings::defaultSettings());
        return;
    }
    try {
        setSettings(json::decodeFile<Settings>(m_filePath, &Settings::fromJson));
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Error loading settings"), error);
        setSettings(Settings::defaultSettings());
    }
}

void SettingsManager::setModeKeys(const QStringList &keys)
{
    change([&](Settings &s) { s.modeKeys = keys; }, true);
}

void SettingsManager::addVocabularyWord(const QString &word)
{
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
    change([&](Settings &s) {
        for (Replacement &existing : s.replacements) {
            if (existing.id == replacement.id) {
                existing = replacement;
                return;
            }
        }
        s.replacements.append(replacement);
    }, true);
}

void SettingsManager::deleteReplacement(const QString &id)
{
    change([&](Settings &s) { s.replacements.removeIf([&](const Replacement &r) { return r.id == id; }); }, true);
}

void SettingsManager::toggleFavoriteModelID(const QString &id)
{
    change([&](Settings &s) {
        if (s.favoriteModelIDs.contains(id))
            s.favoriteModelIDs.removeAll(id);
        else
            s.favoriteModelIDs.append(id);
    }, true);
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
    if (!m_persisting)
        return;
    m_pending = m_settings; // the copy the write will use, as it is after this change
    m_saveTimer.start();
}

void SettingsManager::flush()
{
    if (m_saveTimer.isActive()) {
        m_saveTimer.stop();
        performSave(m_pending);
    }
    m_writer.waitForDone();
}

void SettingsManager::performSave(const Settings &settings)
{
    QByteArray bytes;
    try {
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
        QMetaObject::invokeMethod(self.get(), [self, ok] {
            if (self)
                emit self->saved(ok);
        }, Qt::QueuedConnection);
    });
}

} // namespace sonavra
