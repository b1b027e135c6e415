/*
 * Gives tests a message bus of their own, with objects on it that record inhibit calls instead of
 * acting on them. PrivateBus starts the daemon and opens named connections to it; servePeer() then
 * puts a recording object on one, and announceSleep() sends the sleep signal.
 */
#include "support/PowerPeers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sonavra::test {

PrivateBus::PrivateBus(const QString &folder)
{
    // Without forking, the daemon remains the process that m_daemon can terminate, and it prints
    // its address on standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:path=") + folder + "/bus"});
    if (!m_daemon.waitForStarted(5000))
        return;
    // Ends with a full line, or when 5 seconds bring no data or the daemon exits; the address is
    // then empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections registered until they are removed by name.
    for (const QString &name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

uint ScreenSaverPeer::Inhibit(const QString &application, const QString &reason)
{
    inhibits << application + "|" + reason;
    return nextCookie++;
}

void ScreenSaverPeer::UnInhibit(uint cookie)
{
    released << cookie;
}

Login1Peer::~Login1Peer()
{
    for (int fd : readEnds)
        ::close(fd);
}

// The lock is the write end of a pipe whose read end stays here, so its release can be seen as end
// of file.
QDBusUnixFileDescriptor Login1Peer::Inhibit(const QString &what, const QString &who, const QString &why,
                                            const QString &mode)
{
    requests << QStringList{what, who, why, mode}.join('|');
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    readEnds << ends[0];
    // Our own write end must be closed too, or the pipe would never report end of file.
    QDBusUnixFileDescriptor lock(ends[1]); // keeps a copy of its own
    ::close(ends[1]);
    return lock;
}

bool Login1Peer::lockReleased(int i) const
{
    pollfd p{readEnds.at(i), POLLIN, 0};
    // Does not wait: a pipe still held and empty gives 0, meaning not released.
    if (::poll(&p, 1, 0) != 1)
        return false;
    char byte;
    return ::read(readEnds.at(i), &byte, 1) == 0; // end of file: no writer left
}

bool servePeer(QDBusConnection bus, const QString &service, const QString &path, QObject *peer)
{
    // The object is registered before the name, so whoever sees the service appear finds the
    // object in place.
    return bus.registerObject(path, peer, QDBusConnection::ExportAllSlots) && bus.registerService(service);
}

// True announces that sleep is about to begin, false that it is over.
void announceSleep(QDBusConnection bus, bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << start;
    bus.send(signal);
}

} // namespace sonavra::test
