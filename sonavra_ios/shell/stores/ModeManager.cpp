#include "shell/stores/ModeManager.h"

#include "shell/bridge/Portal.h"
#include "shell/stores/ModeSecrets.h"
#include "shell/stores/VaultModeSecrets.h"

#include "foundation/Disk.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QJsonDocument>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QCoreApplication>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace sonavra {

namespace {

const QString modeKeyWhat = QStringLiteral("mode key");

// The mode file: every field, with the API key left empty (it lives in the secret store).
QByteArray encodeModeFile(const Mode &mode)
{
    QJsonObject object = mode.toJson();
    object.insert(QStringLiteral("languageModelAPIKey"), QString());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The mode as its file holds it. Its API key, if any, is read from the secret store apart: a
// keyring that does not answer must never hold the modes back.
Mode readModeFile(const QString &path)
{
    Mode mode = json::decodeFile<Mode>(path, &Mode::fromJson);
    requireSafePathComponent(mode.key, modeKeyWhat);
    return mode;
}

// `unreadable` gets the key (the file's name) and path of every mode file that cannot be read.
QList<Mode> readModes(const QString &folder, QMap<QString, QString> *unreadable = nullptr)
{
    QList<Mode> modes;
    const QDir dir(folder);
    if (!dir.exists()) {
        Log::write(QStringLiteral("Could not get contents of directory: ") + QUrl::fromLocalFile(folder).toString(),
                   LogError::fromText(QStringLiteral("The folder does not exist")));
        return modes;
    }
    // Hidden files are skipped; the listing's own order is kept.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList files; // of `modes`, one each
    for (const QString &entry : entries) {
        if (!entry.endsWith(QLatin1String(".json")) || entry == QLatin1String(".json"))
            continue;
        try {
            modes.append(readModeFile(dir.filePath(entry)));
            files.append(entry);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Failed to decode mode at ") + entry, error);
            if (unreadable)
                unreadable->insert(entry.chopped(int(qstrlen(".json"))), dir.filePath(entry));
        }
    }
    // Two files with one key: the file named by the key holds the mode (else the first listed);
    // the other is left out by name rather than shadowing it unseen.
    QList<Mode> unique;
    for (qsizetype i = 0; i < modes.size(); ++i) {
        const QString key = modes[i].key;
        qsizetype holder = -1;
        for (qsizetype j = 0; j < modes.size() && holder < 0; ++j)
            if (modes[j].key == key && files[j] == key + QStringLiteral(".json"))
                holder = j;
        if (holder < 0)
            for (qsizetype j = 0; j < modes.size() && holder < 0; ++j)
                if (modes[j].key == key)
                    holder = j;
        if (holder == i)
            unique.append(modes[i]);
        else
            Log::error(QStringLiteral("The mode file %1 has the key \"%2\" of the mode file %3; it is left out")
                           .arg(files[i], key, files[holder]));
    }
    return unique;
}

// Replaces the first mode with the same key, else appends the mode.
void upsert(QList<Mode> &list, const Mode &mode)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Mode &m) { return m.key == mode.key; });
    if (it != list.end())
        *it = mode;
    else
        list.append(mode);
}

// The whole list written (`before` became `after`, a reorder for instance) applied to a list
// that also holds modes the writer never saw: the modes it dropped go, the ones it kept take the
// places they hold in `list`, in its order, and the ones it added come at the end.
void rewrite(QList<Mode> &list, const QList<Mode> &before, const QList<Mode> &after)
{
    QSet<QString> known;
    for (const Mode &m : before)
        known.insert(m.key);
    QSet<QString> kept;
    for (const Mode &m : after)
        kept.insert(m.key);
    list.removeIf([&](const Mode &m) { return known.contains(m.key) && !kept.contains(m.key); });
    QList<Mode> reordered;
    for (const Mode &m : after)
        if (known.contains(m.key))
            reordered.append(m);
    qsizetype next = 0;
    for (Mode &m : list)
        if (next < reordered.size() && known.contains(m.key))
            m = reordered[next++];
    for (const Mode &m : after)
        if (!known.contains(m.key))
            upsert(list, m);
}

} // namespace

ModeManager::ModeManager(Portal *portal, const QString &folder, std::shared_ptr<ModeSecrets> secrets, int saveDelay,
                         QObject *parent)
    : QObject(parent)
    , m_activeMode(Mode::defaultVoiceMode())
    , m_portal(portal)
    , m_folder(folder.isEmpty() ? Disk::modesFolder() : folder)
    , m_secrets(std::move(secrets))
    , m_saveDelay(saveDelay)
    , m_speakerPolicy(storedSpeakerSeparationPolicy)
{
    m_writer.setMaxThreadCount(1);
    m_secretsWorker.setMaxThreadCount(1);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ModeManager::flush);
}

ModeManager::~ModeManager()
{
    flush();
}

void ModeManager::setActiveMode(const Mode &mode)
{
    if (isLoading())
        m_chosenDuringLoad = mode.key;
    assignActiveMode(mode);
}

void ModeManager::assignActiveMode(const Mode &mode)
{
    // Another mode chosen: the unreadable one is no longer the mode in use.
    if (mode.key != m_activeMode.key && mode.key != m_unreadableActiveKey)
        m_unreadableActiveKey.clear();
    if (mode == m_activeMode)
        return;
    m_activeMode = mode;
    emit activeModeChanged();
}

void ModeManager::setModes(const QList<Mode> &modes)
{
    if (modes == m_modes)
        return;
    noteEdit([before = m_modes, after = modes](QList<Mode> &list) { rewrite(list, before, after); });
    assignModes(modes);
}

void ModeManager::assignModes(const QList<Mode> &modes)
{
    if (modes == m_modes)
        return;
    m_modes = modes;
    emit modesChanged();
}

void ModeManager::noteEdit(ListEdit edit)
{
    if (isLoading())
        m_editsDuringLoad.append(std::move(edit));
}

QStringList ModeManager::modeKeys() const
{
    QStringList keys;
    for (const Mode &mode : m_modes)
        keys.append(mode.key);
    return keys;
}

QString ModeManager::fileFor(const QString &key) const
{
    return QDir(m_folder).filePath(requireSafePathComponent(key, modeKeyWhat) + QStringLiteral(".json"));
}

QCoro::Task<QList<Mode>> ModeManager::loadModesFromDisk()
{
    auto promise = std::make_shared<QPromise<QList<Mode>>>();
    QFuture<QList<Mode>> future = promise->future();
    promise->start();
    auto unreadable = std::make_shared<QMap<QString, QString>>();
    m_writer.start([promise, folder = m_folder, unreadable] {
        promise->addResult(readModes(folder, unreadable.get()));
        promise->finish();
    });
    QPointer<ModeManager> self(this);
    QList<Mode> modes = co_await future;
    if (self)
        m_unreadableFiles = *unreadable;
    co_return modes;
}

std::optional<QString> ModeManager::unreadableActiveModeFile()
{
    const QString key = m_unreadableActiveKey;
    const auto it = m_unreadableFiles.find(key);
    if (key.isEmpty() || it == m_unreadableFiles.end())
        return std::nullopt;
    const QString path = *it;
    if (!QFile::exists(path)) {
        // Removed by the user: the mode that stands in for it is what they now have.
        m_unreadableFiles.erase(it);
        m_unreadableActiveKey.clear();
        return std::nullopt;
    }
    try {
        const Mode mode = readModeFile(path);
        // Mended by the user: the mode is back, as written.
        m_unreadableFiles.erase(it);
        m_unreadableActiveKey.clear();
        QList<Mode> next = m_modes;
        upsert(next, mode);
        assignModes(next);
        assignActiveMode(mode);
        publishModesToPortal();
        readSecrets({mode});
        return std::nullopt;
    } catch (const std::exception &error) {
        const auto *own = dynamic_cast<const Error *>(&error);
        return own ? own->localizedDescription() : QString::fromLocal8Bit(error.what());
    }
}

QCoro::Task<void> ModeManager::loadModes(QStringList order)
{
    QDir().mkpath(m_folder);
    QPointer<ModeManager> self(this);
    const qsizetype firstEdit = m_editsDuringLoad.size();
    ++m_loads;
    bool counted = true;
    const auto uncount = qScopeGuard([&] {
        if (counted && self)
            --m_loads;
        counted = false;
    });
    const QList<Mode> loaded = co_await loadModesFromDisk();
    if (!self)
        co_return;
    --m_loads;
    counted = false;
    applyLoaded(orderedModes(loaded, order), firstEdit);
    if (!isLoading()) {
        m_editsDuringLoad.clear();
        m_chosenDuringLoad.reset();
    }
    publishModesToPortal();
    readSecrets(loaded);
}

void ModeManager::readSecrets(const QList<Mode> &modes)
{
    if (!m_secrets)
        return;
    QPointer<ModeManager> self(this);
    for (const Mode &mode : modes) {
        // A key in the file (an older version's) is the mode's key; a mode the user gave a key
        // meanwhile keeps theirs.
        const std::optional<Mode> current = this->mode(mode.key);
        if (!mode.languageModelAPIKey.isEmpty() || (current && !current->languageModelAPIKey.isEmpty()))
            continue;
        m_secretUnread.insert(mode.key);
        m_secretsWorker.start([self, key = mode.key, secrets = m_secrets] {
            std::optional<QString> value;
            bool read = true;
            try {
                value = secrets->read(key);
            } catch (const std::exception &error) {
                // Left unread: a save of the mode must not take the missing key for a removal.
                Log::write(QStringLiteral("Failed to read the API key of mode ") + key, error);
                read = false;
            }
            QMetaObject::invokeMethod(
                self.get(),
                [self, key, value, read] {
                    if (self && read)
                        self->applySecret(key, value.value_or(QString()));
                },
                Qt::QueuedConnection);
        });
    }
}

void ModeManager::applySecret(const QString &key, const QString &value)
{
    // Given a key of their own, or deleted, while the store was read: the read is stale.
    if (!m_secretUnread.remove(key))
        return;
    if (value.isEmpty())
        return;
    bool changed = false;
    for (Mode &mode : m_modes) {
        if (mode.key == key && mode.languageModelAPIKey.isEmpty()) {
            mode.languageModelAPIKey = value;
            changed = true;
        }
    }
    if (auto pending = m_pending.find(key); pending != m_pending.end() && pending->mode.languageModelAPIKey.isEmpty())
        pending->mode.languageModelAPIKey = value;
    if (changed)
        emit modesChanged();
    if (m_activeMode.key == key && m_activeMode.languageModelAPIKey.isEmpty()) {
        Mode active = m_activeMode;
        active.languageModelAPIKey = value;
        assignActiveMode(active);
    }
}

void ModeManager::applyLoaded(QList<Mode> modes, qsizetype firstEdit)
{
    const QList<Mode> onDisk = modes;
    if (modes.isEmpty())
        modes = {Mode::defaultVoiceMode()};
    for (qsizetype i = firstEdit; i < m_editsDuringLoad.size(); ++i)
        m_editsDuringLoad[i](modes);
    if (modes.isEmpty()) // every mode deleted while the files were read
        modes = {Mode::defaultVoiceMode()};
    assignModes(modes);

    // A mode that now differs from its file, or has none (the default mode at the first start),
    // is written; a file that could not be read is the user's and never written over here.
    QHash<QString, Mode> files;
    for (const Mode &mode : onDisk)
        if (!files.contains(mode.key))
            files.insert(mode.key, mode);
    QSet<QString> seen;
    for (const Mode &mode : std::as_const(m_modes)) {
        if (seen.contains(mode.key))
            continue;
        seen.insert(mode.key);
        if (m_pending.contains(mode.key) || m_unreadableFiles.contains(mode.key))
            continue;
        if (const auto file = files.constFind(mode.key); file == files.cend() || !(*file == mode))
            scheduleSave(mode, m_saveDelay);
    }

    const auto find = [&](const QString &key) {
        return std::find_if(m_modes.cbegin(), m_modes.cend(), [&](const Mode &m) { return m.key == key; });
    };
    if (m_chosenDuringLoad) {
        // Chosen while the files were read: that choice stands over the stored one.
        if (const auto chosen = find(*m_chosenDuringLoad); chosen != m_modes.cend()) {
            assignActiveMode(*chosen);
            m_unreadableActiveKey.clear();
            return;
        }
    }
    const QString activeKey = m_portal ? m_portal->read().activeModeKey : PortalState().activeModeKey;
    const auto match = find(activeKey);
    assignActiveMode(match != m_modes.cend() ? *match : m_modes.first());
    // The mode in use has no readable file: what stands in for it must not hear a take.
    m_unreadableActiveKey = m_unreadableFiles.contains(activeKey) ? activeKey : QString();
}

QList<Mode> ModeManager::orderedModes(const QList<Mode> &modes, const QStringList &keys)
{
    QHash<QString, Mode> byKey;
    for (const Mode &mode : modes)
        if (!byKey.contains(mode.key))
            byKey.insert(mode.key, mode);
    QList<Mode> ordered;
    for (const QString &key : keys)
        if (const auto it = byKey.constFind(key); it != byKey.cend())
            ordered.append(*it);
    QList<Mode> rest;
    for (const Mode &mode : modes)
        if (!keys.contains(mode.key))
            rest.append(mode);
    // Plain code-point order, like the keys' UTF-16 comparison.
    std::stable_sort(rest.begin(), rest.end(), [](const Mode &a, const Mode &b) { return a.key < b.key; });
    return ordered + rest;
}

QStringList ModeManager::orderKeepingUnreadable(const QStringList &keys, const QStringList &stored) const
{
    QStringList kept = keys;
    qsizetype at = 0;
    for (const QString &key : stored) {
        if (const qsizetype found = kept.indexOf(key); found >= 0)
            at = found + 1;
        else if (m_unreadableFiles.contains(key))
            kept.insert(at++, key);
    }
    return kept;
}

std::optional<Mode> ModeManager::mode(const QString &named) const
{
    const QString text = named.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const Mode &m : m_modes)
        if (m.key == text)
            return m;
    for (const Mode &m : m_modes)
        if (m.name.compare(text, Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

void ModeManager::syncActiveModeFromPortal()
{
    if (!m_portal)
        return;
    const QString key = m_portal->read().activeModeKey;
    for (const Mode &m : std::as_const(m_modes)) {
        if (m.key == key) {
            assignActiveMode(m);
            return;
        }
    }
}

void ModeManager::updateMode(const Mode &mode, int saveAfter)
{
    requireSafePathComponent(mode.key, modeKeyWhat); // before anything changes
    noteEdit([mode](QList<Mode> &list) { upsert(list, mode); });
    QList<Mode> next = m_modes;
    upsert(next, mode);
    m_modes = next;
    emit modesChanged(); // an in-place write always notifies
    if (m_activeMode.key == mode.key)
        assignActiveMode(mode);
    scheduleSave(mode, saveAfter);
}

void ModeManager::scheduleSave(const Mode &mode, int saveAfter)
{
    auto pending = m_pending.find(mode.key);
    if (pending == m_pending.end()) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        const QString key = mode.key;
        connect(timer, &QTimer::timeout, this, [this, key] { startSave(key); });
        pending = m_pending.insert(mode.key, Pending{mode, timer});
    }
    pending->mode = mode;
    pending->timer->start(std::max(0, saveAfter));
}

void ModeManager::startSave(const QString &key)
{
    // A flush may have written the mode already; its timer's call then finds nothing pending.
    if (!m_pending.contains(key))
        return;
    const auto pending = m_pending.take(key);
    pending.timer->deleteLater();
    enqueueWrite(pending.mode, true);
}

void ModeManager::enqueueWrite(const Mode &mode, bool publishAfter)
{
    QString path;
    try {
        path = fileFor(mode.key);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to save mode ") + mode.key + QStringLiteral(" to disk"), error);
        return;
    }
    QPointer<ModeManager> self(this);
    // A mode whose stored key has not been read yet and that was given none keeps the stored
    // one; any other key, an empty one included, is what the store now holds. The secret store
    // works on a thread of its own, in request order, so the file never waits for a keyring
    // that does not answer.
    if (m_secrets && (!mode.languageModelAPIKey.isEmpty() || !m_secretUnread.contains(mode.key))) {
        m_secretUnread.remove(mode.key);
        m_secretsWorker.start([mode, secrets = m_secrets] {
            if (!secrets->save(mode.key, mode.languageModelAPIKey)) {
                // The key stays in memory only; it is never written to the file instead.
                Log::write(QStringLiteral("Failed to save the API key of mode ") + mode.key,
                           LogError::fromText(QStringLiteral("The secret store refused the item")));
            }
        });
    }
    m_writer.start([self, mode, path, publishAfter] {
        bool ok = true;
        QString why;
        if (!Disk::writeOwnerOnly(path, encodeModeFile(mode), &why)) {
            ok = false;
            Log::write(QStringLiteral("Failed to save mode ") + mode.key + QStringLiteral(" to disk"),
                       LogError::fromText(why));
        }
        QMetaObject::invokeMethod(
            self.get(),
            [self, key = mode.key, ok, publishAfter] {
                if (!self)
                    return;
                emit self->modeSaved(key, ok);
                if (publishAfter)
                    self->publishModesToPortal();
            },
            Qt::QueuedConnection);
    });
}

void ModeManager::saveAllNow(const QList<Mode> &modes)
{
    // Stopped as well: a timer already due would still fire before its deletion.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        it->timer->stop();
        it->timer->deleteLater();
    }
    m_pending.clear();
    for (qsizetype i = 0; i < modes.size(); ++i)
        enqueueWrite(modes[i], i + 1 == modes.size());
    if (modes.isEmpty())
        publishModesToPortal();
}

void ModeManager::publishModesToPortal()
{
    // While a load reads the files the list is partial: the keyboard keeps the last whole one.
    if (!m_portal || isLoading())
        return;
    QList<PortalMode> projected;
    for (const Mode &m : std::as_const(m_modes))
        projected.append({m.key, m.name, m.iconName});
    const QString activeKey = m_activeMode.key;
    m_portal->update(true, [&](PortalState &state) {
        state.modes = projected;
        state.activeModeKey = activeKey;
    });
}

void ModeManager::deleteMode(const Mode &mode)
{
    // Only this mode's pending save is dropped; other modes' edits still reach their files.
    if (const auto pending = m_pending.find(mode.key); pending != m_pending.end()) {
        pending->timer->stop();
        pending->timer->deleteLater();
        m_pending.erase(pending);
    }
    if (isSafePathComponent(mode.key)) {
        // Queued behind any write of this mode that is already under way.
        m_writer.start([path = fileFor(mode.key)] { QFile::remove(path); });
        if (m_secrets)
            m_secretsWorker.start([key = mode.key, secrets = m_secrets] { secrets->remove(key); });
    }
    m_secretUnread.remove(mode.key);
    noteEdit([key = mode.key](QList<Mode> &list) { list.removeIf([&](const Mode &m) { return m.key == key; }); });
    QList<Mode> next = m_modes;
    next.removeIf([&](const Mode &m) { return m.key == mode.key; });
    assignModes(next);
    if (mode.key != m_activeMode.key) {
        publishModesToPortal();
        return;
    }
    if (m_modes.isEmpty())
        updateMode(Mode::defaultVoiceMode(), m_saveDelay);
    assignActiveMode(m_modes.isEmpty() ? Mode::defaultVoiceMode() : m_modes.first());
    publishModesToPortal();
}

void ModeManager::flush()
{
    const QStringList keys = m_pending.keys();
    for (const QString &key : keys)
        startSave(key);
    m_writer.waitForDone();
    // At quit the keyring's reads end at once and its saves get a short grace.
    m_secretsWorker.waitForDone();
}

} // namespace sonavra
