/*
 * Takes a blocking flock on a lock file, created on demand, and keeps its descriptor as the proof
 * of holding it. A failure leaves m_fd at -1 with a message, so callers must check isLocked().
 */
#include "shell/bridge/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sonavra {

FileLock::FileLock(const QString &lockPath, Mode mode)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("Could not open %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    int result;
    // A signal can interrupt the wait, which is then simply started again.
    do
        result = ::flock(fd, mode == Mode::shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_error = QStringLiteral("Could not lock %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

} // namespace sonavra
