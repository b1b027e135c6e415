#include "sonavra_share/ShareCopy.h"

#include "shell/bridge/SharedAudioFile.h"
#include "sonavra_share/ShareName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra::share {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes the temporary and removes it unless it was renamed into place.
struct Temporary
{
    QString path;
    int fd = -1;
    bool placed = false;
    ~Temporary()
    {
        if (!placed && !path.isEmpty())
            ::unlink(QFile::encodeName(path).constData());
        if (fd >= 0)
            ::close(fd);
    }
};

void writeAll(int fd, const char *data, qint64 size, const QString &path)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw ShareError(QStringLiteral("Could not write %1: %2").arg(path, systemError()));
        data += written;
        size -= written;
    }
}

} // namespace

QString copyIntoContainer(const QString &originalPath, const QString &containerRoot)
{
    const QFileInfo original(originalPath);
    if (!original.exists())
        throw ShareError(QStringLiteral("%1: no such file").arg(originalPath));
    if (!original.isFile())
        throw ShareError(QStringLiteral("%1: not a regular file").arg(originalPath));
    QFile source(originalPath);
    if (!source.open(QIODevice::ReadOnly))
        throw ShareError(QStringLiteral("Could not read %1: %2").arg(originalPath, source.errorString()));

    const QString name = SharedAudioFile::makeName(shareFileName(originalPath));
    const QString finalPath = QDir(containerRoot).filePath(name);
    Temporary temporary;
    temporary.path = QDir(containerRoot).filePath(QLatin1Char('.') + name + QStringLiteral(".partial"));
    temporary.fd = ::open(QFile::encodeName(temporary.path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (temporary.fd < 0) {
        temporary.path.clear(); // not ours to remove
        throw ShareError(QStringLiteral("Could not write into %1: %2").arg(containerRoot, systemError()));
    }
    (void)::fchmod(temporary.fd, 0600); // whatever the umask was
    if (::flock(temporary.fd, LOCK_EX) != 0)
        throw ShareError(QStringLiteral("Could not lock %1: %2").arg(temporary.path, systemError()));

    QByteArray buffer;
    while (!source.atEnd()) {
        buffer = source.read(1 << 20);
        if (buffer.isEmpty() && source.error() != QFileDevice::NoError)
            throw ShareError(QStringLiteral("Could not read %1: %2").arg(originalPath, source.errorString()));
        writeAll(temporary.fd, buffer.constData(), buffer.size(), temporary.path);
    }
    if (::fsync(temporary.fd) != 0)
        throw ShareError(QStringLiteral("Could not write %1: %2").arg(temporary.path, systemError()));
    if (::rename(QFile::encodeName(temporary.path).constData(), QFile::encodeName(finalPath).constData()) != 0)
        throw ShareError(QStringLiteral("Could not place %1: %2").arg(finalPath, systemError()));
    temporary.placed = true;
    return finalPath;
}

} // namespace sonavra::share
