/*
 * Signals a running keyboard through a lock instead of a stored flag. The constructor keeps a
 * shared lock open, so several keyboards can hold it together, and isRunning() probes for them by
 * asking for an exclusive lock without waiting.
 */
#include "shell/bridge/KeyboardPresence.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sonavra {

QString KeyboardPresence::lockPath(const QString &containerPath)
{
    return QDir(containerPath).filePath(QStringLiteral("keyboard.lock"));
}

KeyboardPresence::KeyboardPresence(const QString &containerPath)
{
    const QByteArray path = QFile::encodeName(lockPath(containerPath));
    // Close-on-exec: the app the keyboard starts must not inherit the keyboard's presence.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::error(QStringLiteral("Could not open the keyboard's presence lock: ")
                   + QString::fromLocal8Bit(std::strerror(errno)));
        // m_fd stays -1, so isHeld() is false and the destructor has nothing to close.
        return;
    }
    if (::flock(fd, LOCK_SH) != 0) {
        Log::error(QStringLiteral("Could not take the keyboard's presence lock: ")
                   + QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return;
    }
    m_fd = fd;
}

KeyboardPresence::~KeyboardPresence()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool KeyboardPresence::isRunning(const QString &containerPath)
{
    const QByteArray path = QFile::encodeName(lockPath(containerPath));
    // Without O_CREAT a missing file means no keyboard, and the probe leaves no file behind.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An exclusive lock is refused while any keyboard holds its shared one.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    // An exclusive lock won by the probe went with the close above. Failures other than
    // EWOULDBLOCK count as not running.
    return held;
}

} // namespace sonavra
