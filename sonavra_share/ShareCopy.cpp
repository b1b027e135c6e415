/*
 * Checks that a file is audio of an acceptable size, and copies it into the container so that the
 * final name appears only once the data is complete. The copy is written to a hidden temporary in
 * the same directory, synced, then renamed into place. Failures are thrown as ShareError, and the
 * Temporary guard cleans up on each way out. copyIntoContainer() does not repeat the audio and
 * size checks, so checkSharedFile() has to come first where those matter.
 */
#include "sonavra_share/ShareCopy.h"

#include "shell/bridge/SharedAudioFile.h"
#include "sonavra_share/ShareName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra::share {

namespace {

QString systemError()
{
    // Must run straight after the failed call, since a later library call may overwrite errno.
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
        // Covers each throw between creating the temporary and renaming it. An empty path means
        // there is no file of ours to remove.
        if (!placed && !path.isEmpty())
            ::unlink(QFile::encodeName(path).constData());
        if (fd >= 0)
            ::close(fd);
    }
};

// A full disk (or quota) is the user's to fix; anything else is ours to report.
[[noreturn]] void throwWriteError()
{
    // Reads errno, so nothing that could change it may come between the failed call and this one.
    if (errno == ENOSPC || errno == EDQUOT)
        throw ShareError(QString::fromLatin1(ShareMessage::outOfSpace));
    throw ShareError(QString::fromLatin1(ShareMessage::copyFailed));
}

void writeAll(int fd, const char *data, qint64 size)
{
    // write() may accept only part of the data, so the loop moves on by what was taken; a signal
    // that interrupts it before any byte is written just means another try.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throwWriteError();
        data += written;
        size -= written;
    }
}

bool isAudio(const QMimeType &type)
{
    if (type.name().startsWith(QLatin1String("audio/")))
        return true;
    // Some audio types are registered under another prefix and are recognisable only by an audio
    // type they inherit from.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const QString &name) { return name.startsWith(QLatin1String("audio/")); });
}

} // namespace

qint64 maxFileSize()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // When the system does not report its memory, no limit applies.
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<qint64>::max();
    // A quarter of physical memory: 8 GiB allows files up to 2 GiB. Widening before the
    // multiplication keeps the product from overflowing where long has 32 bits.
    return qint64(pages) * qint64(pageSize) / 4;
}

void checkSharedFile(const QByteArray &path, qint64 maxSize)
{
    struct stat attributes
    {};
    if (::stat(path.constData(), &attributes) != 0)
        throw ShareError(systemError());
    // Checked before the open below, because opening a named pipe for reading would wait for a
    // writer.
    if (!S_ISREG(attributes.st_mode))
        throw ShareError(QString::fromLatin1(ShareMessage::invalidFormat));
    // By content first, then by name: a recording named .bin is still audio, and so is anything
    // named .wav whose content says nothing else (a text among them: the app refuses what it
    // cannot decode).
    QFile file;
    // Opened from the raw bytes, since a name that is not valid text might not survive decoding
    // and encoding again.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ShareError(systemError());
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // QFile did not take the descriptor over, so it was closed by hand above.
        throw ShareError(QString::fromLatin1(ShareMessage::copyFailed));
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(QFile::decodeName(path), &file);
    if (!isAudio(type))
        throw ShareError(QString::fromLatin1(ShareMessage::noAudioFile));
    // Comes last, so a large file that is not audio is reported as not audio. A file of exactly
    // maxSize passes.
    if (qint64(attributes.st_size) > maxSize)
        throw ShareError(QString::fromLatin1(ShareMessage::fileTooLarge));
}

QString copyIntoContainer(const QByteArray &originalPath, const QString &containerRoot)
{
    QFile source;
    const int sourceFd = ::open(originalPath.constData(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0)
        throw ShareError(systemError());
    if (!source.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(sourceFd);
        throw ShareError(QString::fromLatin1(ShareMessage::copyFailed));
    }
    struct stat attributes
    {};
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read even if the path has been replaced since.
    if (::fstat(sourceFd, &attributes) != 0 || !S_ISREG(attributes.st_mode))
        throw ShareError(QString::fromLatin1(ShareMessage::invalidFormat));

    // A name that is not UTF-8 keeps what can be read of it; the copy's own name always is.
    const QString name = SharedAudioFile::makeName(shareFileName(QFile::decodeName(originalPath)));
    const QString finalPath = QDir(containerRoot).filePath(name);
    Temporary temporary;
    // Staying in the container's directory keeps the rename within one file system, where it is
    // atomic.
    temporary.path = QDir(containerRoot).filePath(QLatin1Char('.') + name + QStringLiteral(".partial"));
    // O_EXCL makes an existing file or link of this name an error instead of something to write
    // into.
    temporary.fd = ::open(QFile::encodeName(temporary.path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (temporary.fd < 0) {
        temporary.path.clear(); // not ours to remove
        throwWriteError();
    }
    (void)::fchmod(temporary.fd, 0600); // whatever the umask was
    // The lock belongs to the open file, not its name, so it survives the rename and ends when the
    // guard closes the descriptor on return.
    if (::flock(temporary.fd, LOCK_EX) != 0)
        throw ShareError(QString::fromLatin1(ShareMessage::copyFailed));

    QByteArray buffer;
    for (;;) {
        buffer = source.read(1 << 20);
        // An empty read means either the end or a failure; only error() tells them apart, and
        // without it a truncated copy would pass as complete.
        if (buffer.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                throw ShareError(QString::fromLatin1(ShareMessage::copyFailed));
            break;
        }
        writeAll(temporary.fd, buffer.constData(), buffer.size());
    }
    // Synced before the rename, so that after a crash the final name does not stand for data that
    // never reached the disk.
    if (::fsync(temporary.fd) != 0)
        throwWriteError();
    if (::rename(QFile::encodeName(temporary.path).constData(), QFile::encodeName(finalPath).constData()) != 0)
        throwWriteError();
    // From here the guard only closes the descriptor; left false, it would try to unlink the old
    // temporary name.
    temporary.placed = true;
    return finalPath;
}

} // namespace sonavra::share
