/*
 * Lets another program find the running app and talk to it over a local socket. The socket's path
 * is derived from the container's path, and a lock file beside it tells whether the app is alive.
 * send carries one request, such as those built here, as a single line of JSON and reads one line
 * back, after checking that the peer runs as the same user.
 */
#include "shell/bridge/AppInstance.h"

#include "foundation/AppEnvironment.h"
#include "platform/notify/NotifyCenter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sonavra::AppInstance {

// The first 16 hex digits of the hash stand for the container, so the file name is 33 characters
// however long the path is, which matters because Unix socket paths have a small fixed limit. The
// path is hashed as spelled: "/a" and "/a/" give different sockets.
QString socketPath(const QString &containerPath, const QString &runtimeFolder)
{
    const QString folder = runtimeFolder.isEmpty() ? platform::NotifyCenter::defaultRuntimeFolder() : runtimeFolder;
    const QByteArray digest = QCryptographicHash::hash(containerPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/sonavra-app-") + QString::fromLatin1(digest.left(16)) + QStringLiteral(".sock");
}

bool isRunning(const QString &socketPath)
{
    const QByteArray lockPath = QFile::encodeName(socketPath + QStringLiteral(".lock"));
    // Opened without O_CREAT, so a probe leaves no file behind; a missing lock file means no app.
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared request fails while the app holds its exclusive lock, yet two probes at the same
    // moment do not mistake each other for the app.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QString programPath()
{
    // applicationDirPath() needs an application object; without one only PATH is searched.
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kProgram)));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QLatin1String(kProgram));
}

QUrl transcribeFileLink(const QString &path)
{
    QUrl url;
    url.setScheme(AppEnvironment::urlScheme());
    url.setHost(QStringLiteral("transcribe-file"));
    // "/" stays as it is and the rest is encoded first: "/tmp/a&b c.wav" becomes
    // "path=/tmp/a%26b%20c.wav".
    url.setQuery(QStringLiteral("path=") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")), QUrl::StrictMode);
    return url;
}

QJsonObject transcribeFileRequest(const QString &path)
{
    return {{QStringLiteral("kind"), QStringLiteral("url")},
            {QStringLiteral("url"), QString::fromUtf8(transcribeFileLink(path).toEncoded())}};
}

QJsonObject openRequest()
{
    return {{QStringLiteral("kind"), QStringLiteral("open")}};
}

std::optional<unsigned> peerUid(qintptr socketDescriptor)
{
    struct ucred credentials
    {};
    socklen_t length = sizeof credentials;
    // A failed call or a result of another size gives no id, which send treats like a foreign
    // user.
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return unsigned(credentials.uid);
}

std::optional<QJsonObject> send(const QString &socketPath, const QJsonObject &request, int timeout, int connectWindow)
{
    constexpr int kWriteTimeout = 5000; // ms
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(std::min(500, std::max(connectWindow, 1))))
            break;
        // Checked after an attempt, so even a window of 0 gets one try.
        if (clock.elapsed() > connectWindow)
            return std::nullopt;
        QThread::msleep(50);
    }
    // The folder is private, but a socket can still be moved into it: answer only to our own user.
    const std::optional<unsigned> uid = peerUid(socket.socketDescriptor());
    if (!uid || *uid != unsigned(::getuid()))
        return QJsonObject{
            {QStringLiteral("ok"), false},
            {QStringLiteral("error"),
             QStringLiteral("Refused the instance socket %1: it belongs to another user").arg(socketPath)}};
    // The newline marks the end of the request; compact JSON contains none itself, since line
    // breaks in strings are escaped.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(kWriteTimeout))
        return std::nullopt;
    QByteArray line;
    while (!line.contains('\n')) {
        if (!socket.waitForReadyRead(timeout)) {
            // A wait can also fail because the peer has closed; bytes that arrived before that are
            // still read.
            if (socket.bytesAvailable() == 0)
                break;
        }
        line += socket.readAll();
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0 && !line.contains('\n'))
            break;
    }
    // An answer cut off midway does not parse as an object and counts as no answer.
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace sonavra::AppInstance
