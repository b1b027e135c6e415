/*
 * Keeps the state shared by the two processes in one JSON file. read() and update() both lock
 * first and then go through load(), whose result tells a missing, damaged or unreadable file from
 * a good one. Each good state seen or written also leaves its modes in m_lastSeenModes, from which
 * update() repairs a damaged file. The change is announced last, once the file is written and the
 * lock released.
 */
#include "shell/bridge/Portal.h"

#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/FileLock.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <tuple>

namespace sonavra {

namespace {

enum class Loaded { ok, missing, undecodable, unreadable };

// Reads and decodes the file; `state` is left alone unless it decoded.
Loaded load(const QString &path, PortalState &state, QString &why)
{
    QFile file(path);
    if (!file.exists())
        return Loaded::missing;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return Loaded::unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return Loaded::unreadable;
    }
    try {
        // fromJson() throws before the assignment, so a file that is only partly valid never
        // leaves a half-filled state.
        state = PortalState::fromJson(json::parse(bytes));
        return Loaded::ok;
    } catch (const DecodingError &) {
        return Loaded::undecodable;
    }
}

} // namespace

Portal::Portal(Source source, const QString &filePath, DarwinNotifier *notifier)
    : m_source(source), m_filePath(filePath), m_notifier(notifier)
{}

QString Portal::stateFileName(const QString &hostBundleIdentifier)
{
    return hostBundleIdentifier.contains(QLatin1String(".debug")) ? QStringLiteral("appState-debug.json")
                                                                  : QStringLiteral("appState.json");
}

QString Portal::fallbackFilePath()
{
    return QDir::temp().filePath(QStringLiteral("portal-temp.json"));
}

PortalState Portal::read() const
{
    PortalState state;
    const FileLock lock(lockPath(), FileLock::Mode::shared);
    if (!lock.isLocked()) {
        Log::write(QStringLiteral("Portal read coordination failed"), LogError::fromText(lock.error()));
        // Without the lock the file is not touched, and the caller gets the default state.
        return state;
    }
    QString why;
    // A missing file and one that does not decode are both the default state, silently.
    const Loaded loaded = load(m_filePath, state, why);
    if (loaded == Loaded::unreadable)
        Log::write(QStringLiteral("Portal read failed"), LogError::fromText(why));
    if (loaded == Loaded::ok)
        remember(state);
    return state;
}

void Portal::remember(const PortalState &state) const
{
    // Portal can be called from several threads, and readers holding the shared file lock may get
    // here together; the mutex keeps the pair whole.
    const std::lock_guard guard(m_lastSeenMutex);
    m_lastSeenModes = std::pair{state.modes, state.activeModeKey};
}

bool Portal::update(bool notify, const std::function<void(PortalState &)> &transform)
{
    bool changed = false;
    {
        const FileLock lock(lockPath(), FileLock::Mode::exclusive);
        if (!lock.isLocked()) {
            Log::write(QStringLiteral("Portal update coordination failed"), LogError::fromText(lock.error()));
            return false;
        }
        PortalState current;
        QString why;
        const Loaded loaded = load(m_filePath, current, why);
        if (loaded != Loaded::ok)
            current = PortalState();
        PortalState next = current;
        if (loaded == Loaded::undecodable) {
            // Damaged (cut short, overwritten): the other side would read an empty mode list
            // until the modes next change.
            Log::error(QStringLiteral("The shared state did not decode; it is written again whole"));
            // Only the modes and the active key come back; the other fields start from their
            // defaults. If this side has not yet seen a good state, the modes are default too.
            const std::lock_guard guard(m_lastSeenMutex);
            if (m_lastSeenModes)
                std::tie(next.modes, next.activeModeKey) = *m_lastSeenModes;
        } else if (loaded == Loaded::ok) {
            remember(current);
        }
        // Runs under the exclusive lock. The transform must not call read() or update() for the
        // same file: each opens the lock file anew, so the call would wait for a lock its own
        // thread holds.
        transform(next);
        // A damaged file is replaced even when the transform changes nothing of the default.
        if (next == current && loaded != Loaded::undecodable)
            return false;

        const QByteArray bytes = QJsonDocument(next.toJson()).toJson(QJsonDocument::Compact);
        if (!Disk::writeOwnerOnly(m_filePath, bytes, &why)) {
            Log::write(QStringLiteral("Portal update failed"), LogError::fromText(why));
            return false;
        }
        // Done only after a successful write, so the remembered modes are ones that did reach the
        // file. If the app writes three modes and the file is then cut short, its next update puts
        // those three back before its transform runs.
        remember(next);
        changed = true;
    }
    // Posted outside the lock's scope, so the side it wakes can read at once instead of blocking
    // on this process.
    if (changed && notify && m_notifier)
        m_notifier->post(m_source == Source::app ? DarwinNotification::portalUpdateFromApp
                                                 : DarwinNotification::portalUpdateFromKeyboard);
    return changed;
}

} // namespace sonavra
