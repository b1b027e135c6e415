/*
 * Asks the desktop's screen saver service over D-Bus not to lock the screen, and takes the request
 * back later. set() records the wish; inhibit() sends a call whose reply brings a cookie, and
 * uninhibit() needs that cookie to lift the inhibition. While a call is on its way or a cookie is
 * held, no second call is sent. A reply is compared with the wish as it stands on arrival.
 */
#include "platform/power/ScreenLockInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace sonavra::power {

// Defines the category that debugLine() falls back on; the program needs exactly one definition.
Q_LOGGING_CATEGORY(lcPower, "sonavra.power")

namespace {

constexpr int kCallTimeout = 5000; // ms

QDBusMessage screenSaverCall(const char *method)
{
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(ScreenLockInhibitor::kService), QString::fromLatin1(ScreenLockInhibitor::kPath),
        QString::fromLatin1(ScreenLockInhibitor::kInterface), QString::fromLatin1(method));
}

void sendUnInhibit(QDBusConnection &bus, quint32 cookie)
{
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << cookie;
    bus.send(call);
}

} // namespace

ScreenLockInhibitor::ScreenLockInhibitor(QDBusConnection bus, QString applicationName, QString reason, DebugLog log,
                                         QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_applicationName(std::move(applicationName))
    , m_reason(std::move(reason))
    , m_log(std::move(log))
{}

ScreenLockInhibitor::~ScreenLockInhibitor()
{
    m_wanted = false;
    uninhibit();
    if (!m_request)
        return;
    // The answer to a call still on its way is handed back when it comes.
    QDBusPendingCallWatcher *request = std::exchange(m_request, nullptr);
    // The reply would be lost if the watcher died with its parent, so it is cut loose. The new
    // handler holds its own copy of the bus, as this object is gone by then.
    request->disconnect(this);
    request->setParent(nullptr);
    const auto handBack = [bus = m_bus](QDBusPendingCallWatcher *finished) mutable {
        finished->deleteLater();
        const QDBusPendingReply<quint32> reply = *finished;
        if (!reply.isError())
            sendUnInhibit(bus, reply.value());
    };
    QObject::connect(request, &QDBusPendingCallWatcher::finished, handBack);
}

void ScreenLockInhibitor::set(bool inhibited)
{
    if (m_wanted == inhibited)
        return;
    m_wanted = inhibited;
    if (inhibited)
        inhibit();
    else
        uninhibit();
}

void ScreenLockInhibitor::inhibit()
{
    // Turning the wish on, off and on again before the reply arrives still sends one call, and its
    // cookie is kept.
    if (m_cookie || m_request)
        return;
    if (!m_bus.isConnected()) {
        reportMissing(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = screenSaverCall("Inhibit");
    call << m_applicationName << m_reason;
    m_request = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeout), this);
    connect(m_request, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_request = nullptr;
        const QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError()) {
            // m_wanted stays true, so a new attempt takes set(false) and then set(true).
            reportMissing(reply.error().message());
            return;
        }
        m_cookie = reply.value();
        if (!m_wanted) // lifted while the call was on its way
            uninhibit();
    });
}

void ScreenLockInhibitor::uninhibit()
{
    // Tests whether a cookie is present, not its value: 0 would count as held.
    if (!m_cookie)
        return; // a pending Inhibit sees the wish when its reply arrives
    sendUnInhibit(m_bus, *std::exchange(m_cookie, std::nullopt));
}

void ScreenLockInhibitor::reportMissing(const QString &error)
{
    if (std::exchange(m_reportedMissing, true))
        return;
    debugLine(m_log, QStringLiteral("Screen lock stays allowed: no screen saver service (%1)").arg(error));
}

} // namespace sonavra::power
