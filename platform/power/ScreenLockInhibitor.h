#pragma once

#include "platform/power/PowerLog.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

namespace sonavra::power {

// Keeps the screen from locking while set, through the desktop's org.freedesktop.ScreenSaver
// service on the session bus. Calls are asynchronous; the wanted state wins over replies that
// arrive late. Without the service it says so once and carries on.
class ScreenLockInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit ScreenLockInhibitor(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QString applicationName = QStringLiteral("Sonavra"),
                                 QString reason = QStringLiteral("Recording"), DebugLog log = {},
                                 QObject *parent = nullptr);
    ~ScreenLockInhibitor() override; // lifts a held inhibition

    void set(bool inhibited);
    bool wanted() const { return m_wanted; }
    // The service's cookie while an inhibition is held.
    std::optional<quint32> cookie() const { return m_cookie; }

    static constexpr const char *kService = "org.freedesktop.ScreenSaver";
    static constexpr const char *kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char *kInterface = "org.freedesktop.ScreenSaver";

private:
    void inhibit();
    void uninhibit();
    void reportMissing(const QString &error);

    QDBusConnection m_bus;
    QString m_applicationName;
    QString m_reason;
    DebugLog m_log;
    bool m_wanted = false;
    QDBusPendingCallWatcher *m_request = nullptr; // the Inhibit call on its way
    std::optional<quint32> m_cookie;
    bool m_reportedMissing = false;
};

} // namespace sonavra::power
