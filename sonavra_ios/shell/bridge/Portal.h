#pragma once

#include "shell/bridge/PortalRecords.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace sonavra {

class DarwinNotifier;

// The coordinated shared state file of the app and the keyboard. Every read takes a shared
// flock on "<file>.lock" and every read-modify-write an exclusive one, so updates from the two
// processes never lose each other's fields; the file itself is replaced atomically.
// Callable from any thread; operations block while another process holds the lock.
class Portal
{
public:
    enum class Source { app, keyboard };

    // notifier null: changes are never announced.
    Portal(Source source, const QString &filePath, DarwinNotifier *notifier);

    // The process-wide instances: the app's announces through DarwinNotifier::app(), the
    // keyboard's through DarwinNotifier::keyboard().
    static Portal &app();
    static Portal &keyboard();

    // "appState-debug.json" for a debug host bundle identifier, else "appState.json".
    static QString stateFileName(const QString &hostBundleIdentifier);
    // Used when there is no container: the two sides then no longer share state.
    static QString fallbackFilePath();

    Source source() const { return m_source; }
    const QString &fileURL() const { return m_filePath; }

    // The file's state; the default state when it is missing or cannot be read or decoded.
    PortalState read() const;
    // Applies `transform` to the current state under the lock and writes the result when it
    // differs; when it wrote and `notify` is set, posts portalUpdateFromApp (app side) or
    // portalUpdateFromKeyboard (keyboard side). Returns whether the file changed.
    // A file that does not decode is rewritten whole: the mode list and the active mode, which
    // are written only when they change, come back as this side last saw them.
    bool update(bool notify, const std::function<void(PortalState &)> &transform);

private:
    QString lockPath() const { return m_filePath + QStringLiteral(".lock"); }
    void remember(const PortalState &state) const;

    Source m_source;
    QString m_filePath;
    DarwinNotifier *m_notifier;
    // The modes of the last state this side read or wrote whole.
    mutable std::mutex m_lastSeenMutex;
    mutable std::optional<std::pair<QList<PortalMode>, QString>> m_lastSeenModes;
};

} // namespace sonavra
