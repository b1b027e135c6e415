#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace sonavra {

// One running instance per container. The first start takes a lock and listens on a local
// socket in the user's runtime folder; later starts send their request there and print the
// answer. The socket is the user's alone (mode 0600) and every connection whose peer is
// another user is closed unread, since a request can switch the microphone on.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The answer is {"ok": true, "text": ...} or {"ok": false, "error": ...}.
    using Handler = std::function<QCoro::Task<QJsonObject>(QJsonObject request)>;

    explicit SingleInstance(const QString &containerPath, const QString &runtimeFolder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance; false when another one holds it.
    // Throws platform::NotifyError when the runtime folder is not a private folder of this user.
    bool becomePrimary();
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    QString socketPath() const { return m_socketPath; }
    quint64 rejectedCount() const { return m_rejected; }

    // Sends one request to the running instance and waits up to timeout for its answer
    // (which, for a take being stopped, comes when the text is ready). None when there is no
    // instance or it did not answer; {"ok": false} when the socket's owner is another user.
    // connectWindow: how long to wait for an instance that is still starting (ms).
    static std::optional<QJsonObject> send(const QString &socketPath, const QJsonObject &request, int timeout,
                                           int connectWindow = kConnectWindow);
    static constexpr int kConnectWindow = 5000; // ms

    // Whether a running instance holds the container; usable before the application object
    // exists, so that a later start needs no display.
    static bool isRunning(const QString &socketPath);

    static QString socketPathFor(const QString &containerPath, const QString &runtimeFolder = {});
    // Creates the runtime folder 0700, or throws platform::NotifyError naming why it is unsafe.
    static void ensureRuntimeFolder(const QString &runtimeFolder = {});
    static constexpr int kMaxRequestBytes = 64 * 1024;

private:
    void accept();
    QCoro::Task<void> serve(class QLocalSocket *socket);

    static QString runtimeFolderFor(const QString &runtimeFolder);

    QString m_runtimeFolder;
    QString m_socketPath;
    int m_lockFd = -1;
    QLocalServer m_server;
    Handler m_handler;
    quint64 m_rejected = 0;
};

// The peer's user id, from the kernel; none when it cannot be read.
std::optional<unsigned> peerUid(qintptr socketDescriptor);

} // namespace sonavra
