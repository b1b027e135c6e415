/*
 * Keeps a container to one running process and answers the requests of later starts.
 * becomePrimary() takes a file lock, and only its holder listens on the local socket. accept()
 * checks the user of each connection and hands it to serve(), which reads one line of JSON, awaits
 * the handler and writes one line back. The lock decides who is primary; the socket only carries
 * requests.
 */
#include "shell/app/SingleInstance.h"
#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "shell/bridge/AppInstance.h"
#include "platform/notify/NotifyCenter.h"
#include "platform/notify/PrivateFolder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <algorithm>

#include <qcoro/qcorolocalsocket.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sonavra {

namespace {

constexpr int kReadTimeout = 5000; // ms for the request line

QByteArray encodeLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

std::optional<unsigned> peerUid(qintptr socketDescriptor)
{
    return AppInstance::peerUid(socketDescriptor);
}

QString SingleInstance::runtimeFolderFor(const QString &runtimeFolder)
{
    return runtimeFolder.isEmpty() ? platform::NotifyCenter::defaultRuntimeFolder() : runtimeFolder;
}

void SingleInstance::ensureRuntimeFolder(const QString &runtimeFolder)
{
    platform::makePrivateFolder(runtimeFolderFor(runtimeFolder));
}

QString SingleInstance::socketPathFor(const QString &containerPath, const QString &runtimeFolder)
{
    return AppInstance::socketPath(containerPath, runtimeFolder);
}

SingleInstance::SingleInstance(const QString &containerPath, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_runtimeFolder(runtimeFolderFor(runtimeFolder))
    , m_socketPath(socketPathFor(containerPath, runtimeFolder))
{
    // Must be set before listen(), which creates the socket with these access rights.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    // Only the lock's holder may remove the socket, or a start that lost would delete the
    // winner's. It goes before the lock is released, so a successor's new socket cannot be hit.
    if (m_lockFd >= 0) {
        QFile::remove(m_socketPath);
        ::close(m_lockFd);
    }
}

bool SingleInstance::isRunning(const QString &socketPath)
{
    return AppInstance::isRunning(socketPath);
}

bool SingleInstance::becomePrimary()
{
    if (m_lockFd >= 0)
        return true;
    platform::makePrivateFolder(m_runtimeFolder);
    const QByteArray lockPath = (m_socketPath + QStringLiteral(".lock")).toLocal8Bit();
    // The lock belongs to the open descriptor, so the kernel drops it even after a crash, and a
    // leftover lock file blocks nobody. O_CLOEXEC keeps it from passing to programs this process
    // executes.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::error(QStringLiteral("Could not open the instance lock"));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    // Done only with the lock held; without it this could remove the socket of a live instance.
    QLocalServer::removeServer(m_socketPath); // a socket left by a process that is gone
    // A failed listen is logged but the result stays true, since the lock is held and this process
    // is the primary one.
    if (!m_server.listen(m_socketPath))
        Log::error(QStringLiteral("Could not listen for later starts: ") + m_server.errorString());
    return true;
}

void SingleInstance::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        const std::optional<unsigned> uid = peerUid(socket->socketDescriptor());
        // A peer whose user cannot be read is treated like a foreign one.
        if (!uid || *uid != unsigned(::getuid())) {
            ++m_rejected;
            Log::error(QStringLiteral("Refused a request from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        detach(serve(socket), QStringLiteral("a later start's request"));
    }
}

QCoro::Task<void> SingleInstance::serve(QLocalSocket *socket)
{
    // The socket or this object can be destroyed during any co_await, so both are watched and
    // tested again after a wait.
    QPointer<QLocalSocket> guard(socket);
    QPointer<SingleInstance> self(this);
    QByteArray line;
    while (guard && !line.contains('\n') && line.size() <= kMaxRequestBytes) {
        if (socket->bytesAvailable() == 0) {
            const bool ready = co_await qCoro(socket).waitForReadyRead(std::chrono::milliseconds(kReadTimeout));
            if (!ready)
                break;
        }
        if (guard)
            line += socket->read(kMaxRequestBytes + 1 - line.size());
    }
    if (!guard)
        co_return;
    QJsonObject answer;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.left(line.indexOf('\n')), &parseError);
    if (!line.contains('\n') || parseError.error != QJsonParseError::NoError || !document.isObject()) {
        answer = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("Malformed request")}};
    } else if (!self || !m_handler) {
        answer = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("Not ready")}};
    } else {
        const QJsonObject request = document.object();
        answer = co_await m_handler(request);
    }
    if (!guard)
        co_return;
    socket->write(encodeLine(answer));
    socket->flush();
    socket->disconnectFromServer();
    socket->deleteLater();
}

std::optional<QJsonObject> SingleInstance::send(const QString &socketPath, const QJsonObject &request, int timeout,
                                                int connectWindow)
{
    return AppInstance::send(socketPath, request, timeout, connectWindow);
}

} // namespace sonavra
