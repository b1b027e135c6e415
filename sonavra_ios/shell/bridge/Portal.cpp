#include "shell/bridge/Portal.h"

#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/FileLock.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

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
        return state;
    }
    QString why;
    // A missing file and one that does not decode are both the default state, silently.
    if (load(m_filePath, state, why) == Loaded::unreadable)
        Log::write(QStringLiteral("Portal read failed"), LogError::fromText(why));
    return state;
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
        if (load(m_filePath, current, why) != Loaded::ok)
            current = PortalState();
        PortalState next = current;
        transform(next);
        if (next == current)
            return false;

        const QByteArray bytes = QJsonDocument(next.toJson()).toJson(QJsonDocument::Compact);
        if (!Disk::writeOwnerOnly(m_filePath, bytes, &why)) {
            Log::write(QStringLiteral("Portal update failed"), LogError::fromText(why));
            return false;
        }
        changed = true;
    }
    if (changed && notify && m_notifier)
        m_notifier->post(m_source == Source::app ? DarwinNotification::portalUpdateFromApp
                                                 : DarwinNotification::portalUpdateFromKeyboard);
    return changed;
}

} // namespace sonavra
