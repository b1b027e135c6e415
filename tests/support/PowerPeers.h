#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sonavra::test {

// A dbus-daemon of the test's own, listening on a socket in the given folder.
class PrivateBus
{
public:
    explicit PrivateBus(const QString &folder);
    ~PrivateBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    // A new connection to the bus under a name unique within this process.
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// The desktop's screen saver service, as far as inhibiting goes.
class ScreenSaverPeer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibits; // "application|reason"
    QList<uint> released;
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);
};

// systemd-logind's Inhibit: each lock is a pipe whose write end is handed out; the peer keeps
// the read end and so sees when the holder closes its descriptor.
class Login1Peer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~Login1Peer() override;
    QStringList requests; // "what|who|why|mode"
    QList<int> readEnds;
    // Whether nobody holds the write end of lock i any more.
    bool lockReleased(int i) const;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);
};

// Registers the peer on its own connection under the service's well-known name.
bool servePeer(QDBusConnection bus, const QString &service, const QString &path, QObject *peer);
// Sends PrepareForSleep(start) from this connection.
void announceSleep(QDBusConnection bus, bool start);

} // namespace sonavra::test
