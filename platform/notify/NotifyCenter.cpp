/*
 * Passes short names between processes of one user through Unix datagram sockets that meet in a
 * shared folder. The constructor only works out the folder's path; observe() and post() create and
 * check it. observe() binds a socket file there and starts a thread that waits in receiveLoop()
 * and runs the callback. post() needs no earlier observe(): it walks the folder and sends to the
 * socket files it finds through one socket shared by the whole process. The destructor wakes the
 * thread through a pipe, joins it and removes the socket file.
 */
#include "platform/notify/NotifyCenter.h"

#include "platform/notify/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sonavra::platform {

namespace {

constexpr std::size_t sunPathSize = sizeof(sockaddr_un::sun_path); // 108 on Linux

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Fails instead of cutting the path short, since a shortened path would name another socket. The
// terminator counts too: on Linux a 107-byte path fits (107 + 1 = 108) and a 108-byte one does
// not.
bool fillAddress(const QByteArray &path, sockaddr_un &address)
{
    if (path.size() + 1 > static_cast<qsizetype>(sunPathSize))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return true;
}

std::mutex sendMutex; // one sending socket per process is plenty; guard its use
int sendSocket = -1;

// Opens the socket at first use and keeps it for later posts; the caller must hold sendMutex.
// After a failed socket() the value stays -1, so the next post tries again.
int senderSocket()
{
    if (sendSocket < 0) {
        sendSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (sendSocket >= 0) {
            timeval timeout{0, NotifyCenter::sendTimeout * 1000};
            ::setsockopt(sendSocket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        }
    }
    return sendSocket;
}

} // namespace

NotifyCenter::NotifyCenter(const QString &containerPath, const QString &runtimeFolder)
    : m_runtimeFolder(runtimeFolder.isEmpty() ? defaultRuntimeFolder() : runtimeFolder)
{
    m_folder = channelFolderFor(containerPath, m_runtimeFolder);
}

NotifyCenter::~NotifyCenter()
{
    // The thread must be gone before the descriptors close, because it polls them. join() also
    // waits for a running callback, so the object must not be destroyed from inside its own
    // callback.
    if (m_thread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    for (int fd : {m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
    if (m_socket >= 0) {
        ::unlink(QFile::encodeName(m_socketPath).constData());
        ::close(m_socket);
    }
}

QString NotifyCenter::defaultRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(QFile::decodeName(runtime)))
        return QFile::decodeName(runtime);
    // Without a session runtime folder: a private folder in the temporary folder, unless that
    // is so deep that the socket paths would not fit.
    const QString inTemp = QDir::tempPath() + QStringLiteral("/sonavra-%1").arg(::geteuid());
    // 48 bytes leave room for the rest: 25 for the channel folder, then up to 25 for a slash, a
    // ten-digit process id, a dash, eight hex digits and .sock, so 98 in all against the limit of
    // 107.
    if (QFile::encodeName(inTemp).size() <= 48)
        return inTemp;
    return QStringLiteral("/tmp/sonavra-%1").arg(::geteuid());
}

QString NotifyCenter::channelFolderFor(const QString &containerPath, const QString &runtimeFolder)
{
    // The container's own path is too long for sun_path; a digest of it names the channel, so
    // two containers never share one.
    QString canonical = QFileInfo(containerPath).canonicalFilePath();
    // canonicalFilePath() resolves links, so different spellings of one path meet in the same
    // channel, but it is empty when the path does not exist; the cleaned absolute path then takes
    // its place.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(containerPath).absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtimeFolder + QStringLiteral("/sonavra-") + QString::fromLatin1(digest.left(16));
}

void NotifyCenter::ensureFolder()
{
    // Parent first: mkdir() makes one level at a time.
    makePrivateFolder(m_runtimeFolder);
    makePrivateFolder(m_folder);
}

void NotifyCenter::observe(const QSet<QByteArray> &names, Callback callback)
{
    // This check comes before m_names and m_callback are touched, because a running thread reads
    // both without a lock.
    if (m_socket >= 0)
        throw NotifyError(NotifyErrorCode::socketFailed, QStringLiteral("Already observing"));
    ensureFolder();
    m_names = names;
    m_callback = std::move(callback);

    const QString path = QStringLiteral("%1/%2-%3.sock")
                             .arg(m_folder)
                             .arg(::getpid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    sockaddr_un address{};
    if (!fillAddress(QFile::encodeName(path), address))
        throw NotifyError(
            NotifyErrorCode::socketPathTooLong,
            QStringLiteral("The notification socket path is longer than %1 bytes: %2").arg(sunPathSize - 1).arg(path));

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw NotifyError(NotifyErrorCode::socketFailed, QStringLiteral("socket(): %1").arg(errnoText()));
    const int on = 1;
    // Credentials must be requested before the first message can arrive.
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Copied before close(), which may change errno.
        const QString why = errnoText();
        ::close(fd);
        throw NotifyError(NotifyErrorCode::socketFailed, QStringLiteral("bind(%1): %2").arg(path, why));
    }
    ::chmod(address.sun_path, 0600);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        const QString why = errnoText();
        ::unlink(address.sun_path);
        ::close(fd);
        throw NotifyError(NotifyErrorCode::socketFailed, QStringLiteral("pipe2(): %1").arg(why));
    }
    // Set only once the steps above have worked, so isObserving() stays false after a failed
    // setup, and before the thread starts, because receiveLoop() reads m_socket first thing.
    m_socket = fd;
    m_socketPath = path;
    m_thread = std::thread([this] { receiveLoop(); });
}

void NotifyCenter::receiveLoop()
{
    char payload[maxNameLength + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so shutdown wins over messages still queued.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        // Rebuilt for every message, since recvmsg() overwrites the control length and the flags.
        iovec io{payload, sizeof payload};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_DONTWAIT keeps the thread from blocking here, out of reach of the wake-up pipe,
        // should there be nothing to read after all.
        const ssize_t size = ::recvmsg(m_socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (size < 0)
            continue;
        bool sameUser = false;
        // A message over 256 bytes or a cut control block sets one of these flags; sameUser then
        // stays false and the message is counted as rejected.
        if (!(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
            for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS
                    && c->cmsg_len == CMSG_LEN(sizeof(ucred))) {
                    ucred credentials;
                    std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
                    sameUser = credentials.uid == ::getuid();
                }
            }
        }
        if (!sameUser) {
            ++m_rejected;
            continue;
        }
        const QByteArray name(payload, size);
        if (m_names.contains(name) && m_callback)
            m_callback(name);
    }
}

void NotifyCenter::post(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > maxNameLength)
        return;
    ensureFolder();
    const QByteArray folder = QFile::encodeName(m_folder);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    std::lock_guard lock(sendMutex);
    const int fd = senderSocket();
    while (dirent *entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (fd < 0 || length < 6 || std::strcmp(entry->d_name + length - 5, ".sock") != 0)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        sockaddr_un address{};
        if (!fillAddress(path, address))
            continue;
        const ssize_t sent = ::sendto(fd, name.constData(), name.size(), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (sent < 0 && errno == ECONNREFUSED) {
            // Nobody is bound any more: the observing process ended without removing its socket.
            struct stat st
            {};
            // Linux also refuses a path that is not a socket, so the type check keeps an ordinary
            // file ending in .sock from being deleted.
            if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
                ::unlink(path.constData());
        }
        // A full queue for longer than the send timeout (a stopped process) drops this one
        // notification for that observer only.
    }
    ::closedir(dir);
}

} // namespace sonavra::platform
