/*
 * Looks after the copies share programs leave in the container's root: it clears out abandoned
 * temporaries and lists the finished copies. Both functions read the folder afresh on each call,
 * keep no state and sort files by name with isCopyName(). Removal then checks age and lock before
 * it deletes, and one file that can't be removed doesn't stop the rest.
 */
#include "shell/bridge/SharedAudioCleanup.h"

#include "foundation/Log.h"
#include "shell/bridge/SharedAudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sonavra::SharedAudioFile {

namespace {

// The share program writes ".<copy name>.partial" and renames it once complete.
bool isTemporaryName(const QString &fileName)
{
    // The middle is what remains without the leading dot and the 8 characters of ".partial". For a
    // file named just ".partial" the length comes out as -1, so mid() yields "partial", which
    // isCopyName() refuses.
    return fileName.startsWith(u'.') && fileName.endsWith(QLatin1String(".partial"))
           && isCopyName(fileName.mid(1, fileName.size() - 1 - int(qstrlen(".partial"))));
}

// Whether a share program still writes the temporary: it holds an exclusive lock until then.
bool isBeingWritten(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true; // cannot tell: leave it
    // LOCK_NB makes the call return at once instead of waiting for the writer. A lock won here
    // ends with the close below.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

int removeStaleCopies(const QString &containerRoot, std::chrono::seconds maxAge, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-maxAge.count());
    int removed = 0;
    const QFileInfoList entries =
        QDir(containerRoot).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!isTemporaryName(name) || entry.isSymLink() || !entry.isFile())
            continue;
        // A file exactly maxAge old stays: with now at 12:00 and one hour, 11:00:00 is kept and
        // 10:59:59 goes on to the lock check.
        if (entry.lastModified().toUTC() >= cutoff)
            continue;
        if (isBeingWritten(entry.absoluteFilePath()))
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
        else
            Log::write(QStringLiteral("Could not remove the stale shared copy %1").arg(name));
    }
    return removed;
}

QStringList keptCopies(const QString &containerRoot)
{
    QStringList copies;
    // QDir::Time alone lists the newest first, so Reversed is what gives oldest first.
    const QFileInfoList entries =
        QDir(containerRoot).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        if (isCopyName(entry.fileName()) && !entry.isSymLink() && entry.isFile())
            copies << entry.absoluteFilePath();
    }
    return copies;
}

} // namespace sonavra::SharedAudioFile
