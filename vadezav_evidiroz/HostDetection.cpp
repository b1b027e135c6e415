/*
 * Collects client reports into at most one host per keyboard session. beginSession() arms the
 * detection and asks for a report, clientChanged() filters what comes in and queues it, and
 * record() settles the answer and passes it to the callback. The session number ties each queued
 * report to the session it was heard in.
 */
#include "HostDetection.h"

#include "KeyboardLog.h"

#include "foundation/AppEnvironment.h"

#include <QMetaObject>

namespace keyboard {

void HostDetection::install(HostCallback callback, ClientReport reportClient, bool available)
{
    m_callback = std::move(callback);
    m_reportClient = std::move(reportClient);
    // The callbacks above are replaced on each call; the log line is reserved for the first.
    if (m_installed)
        return;
    m_installed = true;
    if (!available)
        KeyboardLog::write(QStringLiteral("Keyboard arbiter hook unavailable, host application will report none"));
}

void HostDetection::beginSession(const QString &instanceID)
{
    // A repeated ID keeps the number, host and conflict and just arms again. The number is raised
    // before arming, so the first session is 1 and 0 can mean disarmed.
    if (m_sessionInstance != instanceID) {
        ++m_sessionNumber;
        m_sessionHost.reset();
        m_conflict = false;
        m_sessionInstance = instanceID;
        if (m_callback)
            m_callback(std::nullopt);
    }
    m_armedSessionNumber = m_sessionNumber;
    if (!m_sessionHost && m_reportClient)
        m_reportClient();
}

void HostDetection::endSession(const QString &instanceID)
{
    // An end for an earlier instance must not disarm the current one. The session number stays, so
    // reports already queued are still recorded.
    if (m_sessionInstance == instanceID)
        m_armedSessionNumber = 0;
}

void HostDetection::clientChanged(const std::optional<QString> &host)
{
    const int armed = m_armedSessionNumber;
    if (armed == 0 || !host || host->isEmpty() || isOwnApplication(*host))
        return;
    // Recorded from the event loop, like every other state change; a late event of an earlier
    // session carries that session's number and is dropped.
    QMetaObject::invokeMethod(
        this, [this, h = *host, armed] { record(h, armed); }, Qt::QueuedConnection);
}

void HostDetection::record(const QString &host, int sessionNumber)
{
    if (sessionNumber != m_sessionNumber || m_conflict)
        return;
    // Reports "a", "a" keep "a"; a following "b" sets the conflict, and the callback gets none
    // from then on.
    if (!m_sessionHost || *m_sessionHost == host) {
        m_sessionHost = host;
    } else {
        m_conflict = true;
        KeyboardLog::write(QStringLiteral("Two host applications seen in one keyboard session, reporting none"));
    }
    if (m_callback)
        m_callback(m_conflict ? std::nullopt : m_sessionHost);
}

std::optional<QString> HostDetection::hostFromClient(const QString &clientName,
                                                     const std::function<std::optional<QString>()> &activeWindow)
{
    // With "gtk3-im:gedit" the colon is at 7 and "gedit" is returned; "gtk3-im:" has no program
    // and falls through to the active window.
    const qsizetype colon = clientName.indexOf(QLatin1Char(':'));
    if (clientName.startsWith(QLatin1String("gtk")) && colon > 0) {
        const QString program = clientName.mid(colon + 1);
        if (!program.isEmpty())
            return program;
    }
    if (activeWindow)
        return activeWindow();
    return std::nullopt;
}

bool HostDetection::isOwnApplication(const QString &host)
{
    static const QStringList programs{QStringLiteral("sonavra-ios"), QStringLiteral("vadezav-evidiroz"),
                                      QStringLiteral("sonavra-share"), QStringLiteral("sonavra-activity")};
    return host.startsWith(sonavra::AppEnvironment::hostBundleIdentifier())
           || programs.contains(host, Qt::CaseInsensitive);
}

} // namespace keyboard
