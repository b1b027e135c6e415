#include "support/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra::test {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether `fd` is still the file at `path` (nobody removed or replaced it since it was opened).
bool isFileAt(int fd, const QString &path)
{
    struct stat open
    {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(native(path).constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

// Opens and locks the lock file at `path` without waiting; -1 when another process holds it.
int lockFile(const QString &path, bool create)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(native(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // Locked, but another run may have removed the file between our open and our lock.
        if (isFileAt(fd, path))
            return fd;
        ::close(fd);
        if (!create)
            return -1;
    }
    return -1;
}

} // namespace

RunFolder::RunFolder()
{
    const QString base = qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp")
                                                               : qEnvironmentVariable("TMPDIR");
    const QString parent = base + QStringLiteral("/sonavra-runs");
    if (!QDir().mkpath(parent))
        return;
    removeAbandoned(parent);

    // The lock first, then the folder: a folder is never there without its held lock.
    const QString name = QString::number(::getpid());
    m_lockPath = parent + QLatin1Char('/') + name + QStringLiteral(".lock");
    m_lock = lockFile(m_lockPath, true);
    if (m_lock < 0)
        return;
    const QString path = parent + QLatin1Char('/') + name;
    QDir(path).removeRecursively(); // left by a dead process that had our pid
    if (!QDir().mkdir(path)) {
        ::unlink(native(m_lockPath).constData());
        ::close(m_lock);
        m_lock = -1;
        return;
    }
    m_path = path;
    m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    m_previousTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", native(m_path));
}

RunFolder::~RunFolder()
{
    if (m_lock < 0)
        return;
    if (m_hadTmpDir)
        qputenv("TMPDIR", m_previousTmpDir);
    else
        qunsetenv("TMPDIR");
    QDir(m_path).removeRecursively();
    ::unlink(native(m_lockPath).constData());
    ::close(m_lock);
}

void RunFolder::removeAbandoned(const QString &parent)
{
    const QDir folder(parent);
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            const QString lockPath = entry.absoluteFilePath() + QStringLiteral(".lock");
            if (!QFileInfo::exists(lockPath)) {
                // Its run made the lock before the folder and removes it after: nobody owns it.
                QDir(entry.absoluteFilePath()).removeRecursively();
                continue;
            }
            const int fd = lockFile(lockPath, false);
            if (fd < 0)
                continue; // its run is alive
            QDir(entry.absoluteFilePath()).removeRecursively();
            ::unlink(native(lockPath).constData());
            ::close(fd);
        } else if (entry.fileName().endsWith(QStringLiteral(".lock"))) {
            // A lock whose run was killed after removing its folder.
            const QString owned = entry.absoluteFilePath().chopped(5);
            if (QFileInfo::exists(owned))
                continue;
            const int fd = lockFile(entry.absoluteFilePath(), false);
            if (fd < 0)
                continue;
            if (!QFileInfo::exists(owned))
                ::unlink(native(entry.absoluteFilePath()).constData());
            ::close(fd);
        }
    }
}

} // namespace sonavra::test
