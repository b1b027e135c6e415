/*
 * Unpacks a ZIP archive with POSIX reads and zlib. extract() resolves the destination root, has
 * readDirectory() check the whole central directory, then takes the entries in directory order: it
 * compares each local header with its entry, seeks to the data and creates a folder or runs
 * extractEntry(). unzipItem() wraps this in a staging folder and renames the result into place.
 * One descriptor serves all reads of the archive, so its position matters and a seek precedes each
 * run of reads. Failures and cancellation travel as exceptions, while Fd, InflateStream and the
 * staging cleanup release what they hold.
 */
#include "models/UnzipService.h"

#include "foundation/Cancellation.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sonavra {

namespace {

constexpr qint64 chunkSize = 262144; // bytes
constexpr qint64 eocdSize = 22;
// The archive comment's length is a 16-bit field, which bounds how far from the end of the file
// the end record can start.
constexpr qint64 maxCommentSize = 65535;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 localHeaderSize = 30;
constexpr quint32 eocdSignature = 0x06054b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
constexpr quint16 methodStored = 0;
constexpr quint16 methodDeflate = 8;
constexpr quint8 hostUnix = 3;

// Reads little-endian whatever the machine's byte order: the bytes 50 4B give 0x4B50. Going
// through unsigned char keeps bytes above 0x7F from being sign-extended.
quint16 u16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint16(b[0] | (b[1] << 8));
}

// Each byte is widened to quint32 before its shift; as a plain int, a high byte of 0x80 or more
// shifted by 24 would run into the sign bit.
quint32 u32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

QString errnoText(const QString &what, const QString &path, int error)
{
    return what + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// A POSIX file descriptor that closes itself.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { close(); }
    int get() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so the destructor does not close a number that the system
        // may have handed out again.
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Reads until count bytes arrived or the file ended; returns what it read, throws on I/O errors.
qint64 readFully(int fd, char *buffer, qint64 count, const QString &path)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, buffer + done, size_t(count - done));
        if (n < 0) {
            // A signal interrupted the call before any data arrived; the same read is simply tried
            // again.
            if (errno == EINTR)
                continue;
            throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not read"), path, errno));
        }
        // End of file. The short count is the only sign of it, so callers compare the result with
        // what they asked for and report a truncated archive.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// One write() may accept fewer bytes than offered, so the loop moves on by what was taken until
// the whole buffer is out.
void writeFully(int fd, const char *buffer, qint64 count, const QString &path)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, buffer + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not write"), path, errno));
        }
        done += n;
    }
}

void seekTo(int fd, qint64 offset, const QString &path)
{
    if (::lseek(fd, off_t(offset), SEEK_SET) < 0)
        throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not seek in"), path, errno));
}

void makeFolders(const QString &path)
{
    std::error_code ec;
    // A folder that already exists is not an error here, so entries can ask for the same parent
    // again and again.
    fs::create_directories(fs::path(path.toStdString()), ec);
    if (ec)
        throw UnzipServiceError::fileSystem(QStringLiteral("Could not create folder ") + path + QStringLiteral(": ")
                                            + QString::fromStdString(ec.message()));
}

// Best effort: a missing path removes nothing and errors are dropped, which lets it run in a
// destructor during unwinding.
void removeTree(const QString &path)
{
    std::error_code ec;
    fs::remove_all(fs::path(path.toStdString()), ec);
}

// Looks at the path itself without following a symbolic link, so a dangling link still counts as
// present. A failed query counts as absent.
bool exists(const QString &path)
{
    std::error_code ec;
    return fs::symlink_status(fs::path(path.toStdString()), ec).type() != fs::file_type::not_found && !ec;
}

// One central-directory entry, checked against everything that needs no local header.
struct Entry
{
    QString name;
    QString target; // absolute path below the root
    bool isFolder = false;
    quint16 method = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0;    // bytes
    qint64 uncompressedSize = 0;  // bytes
    qint64 localHeaderOffset = 0; // bytes from the start of the archive
};

// Returns an empty name for invalid UTF-8, which checkPath() then refuses. Stateless makes a
// sequence cut off at the end count as an error instead of waiting for more bytes.
QString decodeName(const QByteArray &raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(raw);
    if (decoder.hasError())
        return {};
    return name;
}

void checkPath(const QByteArray &raw, const QString &name, const QString &root, QString *target)
{
    // The NUL test uses the raw bytes, because a C path call would stop at a NUL and open a
    // different name from the one checked here.
    if (name.isEmpty() || raw.contains('\0') || name.startsWith(QLatin1Char('/')))
        throw UnzipServiceError::pathTraversal(name);
    // Whole pieces are compared, so "a/../b" is refused although it stays below the root, while
    // "a..b" is an ordinary name.
    const QStringList pieces = name.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (pieces.contains(QStringLiteral("..")))
        throw UnzipServiceError::pathTraversal(name);
    QString relative = name;
    if (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    const QString cleaned = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // The slash after root matters: with the root /tmp/out, a bare prefix test would also accept
    // /tmp/out2/x. Equality lets a folder entry such as "./" name the root itself.
    if (cleaned != root && !cleaned.startsWith(root + QLatin1Char('/')))
        throw UnzipServiceError::pathTraversal(name);
    *target = cleaned;
}

// Locates the end record, loads the central directory and checks every entry in it. Since it
// returns only after the last entry passed, an archive refused here has had none of its entries
// written.
std::vector<Entry> readDirectory(int fd, qint64 fileSize, const QString &archivePath, const QString &root,
                                 qint64 maxTotalBytes)
{
    // At most 65535 + 22 = 65557 bytes are searched; a smaller file is read whole.
    const qint64 tailLength = std::min(fileSize, maxCommentSize + eocdSize);
    if (tailLength < eocdSize)
        throw UnzipServiceError::notAZip();
    QByteArray tail(tailLength, Qt::Uninitialized);
    seekTo(fd, fileSize - tailLength, archivePath);
    if (readFully(fd, tail.data(), tailLength, archivePath) != tailLength)
        throw UnzipServiceError::truncated();

    qint64 eocd = -1;
    // Goes backwards from the last place where a record fits. The signature alone could also occur
    // inside the comment, so the record's comment length must reach exactly to the end of the
    // file: in a 100-byte tail with a 10-byte comment, only at = 68 fits, as 68 + 22 + 10 = 100.
    for (qint64 at = tailLength - eocdSize; at >= 0; --at) {
        const char *p = tail.constData() + at;
        if (u32(p) == eocdSignature && at + eocdSize + u16(p + 20) == tailLength) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0)
        throw UnzipServiceError::notAZip();

    const char *e = tail.constData() + eocd;
    // The number of this disk and of the disk where the directory starts; both are zero in a
    // single-file archive.
    if (u16(e + 4) != 0 || u16(e + 6) != 0)
        throw UnzipServiceError::unsupportedMultiDisk();
    const quint16 total = u16(e + 10);
    const quint32 directorySize = u32(e + 12);
    const quint32 directoryOffset = u32(e + 16);
    // All bits set means that the real value is kept in a Zip64 record.
    if (total == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        throw UnzipServiceError::unsupportedZip64();
    // Added as 64-bit values, because the sum of two 32-bit fields could wrap around and pass. The
    // check also keeps the allocation below from exceeding the file's size.
    if (qint64(directoryOffset) + qint64(directorySize) > fileSize)
        throw UnzipServiceError::truncated();

    QByteArray directory(qint64(directorySize), Qt::Uninitialized);
    seekTo(fd, directoryOffset, archivePath);
    if (readFully(fd, directory.data(), directorySize, archivePath) != qint64(directorySize))
        throw UnzipServiceError::truncated();

    std::vector<Entry> entries;
    entries.reserve(total);
    qint64 declaredTotal = 0; // bytes
    qint64 p = 0;
    for (int i = 0; i < total; ++i) {
        // p is the start of the current header. The fixed 46 bytes must lie inside the buffer
        // before a field is read, and the variable part is checked below before the name is
        // copied.
        if (p + centralHeaderSize > directory.size() || u32(directory.constData() + p) != centralSignature)
            throw UnzipServiceError::truncated();
        const char *h = directory.constData() + p;
        // The high byte tells which kind of system made the entry and so how to read its external
        // attributes.
        const quint8 host = quint8(u16(h + 4) >> 8);
        const quint16 flags = u16(h + 8);
        const quint16 method = u16(h + 10);
        const quint32 crc = u32(h + 16);
        const quint32 compressed = u32(h + 20);
        const quint32 uncompressed = u32(h + 24);
        const quint16 nameLength = u16(h + 28);
        const quint16 extraLength = u16(h + 30);
        const quint16 commentLength = u16(h + 32);
        const quint32 externalAttributes = u32(h + 38);
        const quint32 localOffset = u32(h + 42);
        if (p + centralHeaderSize + nameLength + extraLength + commentLength > directory.size())
            throw UnzipServiceError::truncated();
        const QByteArray rawName(h + centralHeaderSize, nameLength);
        Entry entry;
        entry.name = decodeName(rawName);

        if (compressed == 0xFFFFFFFFu || uncompressed == 0xFFFFFFFFu || localOffset == 0xFFFFFFFFu)
            throw UnzipServiceError::unsupportedZip64();
        // Bit 0 marks encrypted data.
        if (flags & 0x0001)
            throw UnzipServiceError::unsupportedEncrypted(entry.name);
        // Bit 3 says that the sizes and the CRC follow the data instead of standing in the local
        // header.
        if (flags & 0x0008)
            throw UnzipServiceError::unsupportedDataDescriptor();
        checkPath(rawName, entry.name, root, &entry.target);
        // Only Unix hosts record a file type in the high half of the external attributes.
        if (host == hostUnix && ((externalAttributes >> 16) & S_IFMT) == S_IFLNK)
            throw UnzipServiceError::unsupportedSymlink(entry.name);

        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        entry.method = method;
        entry.crc = crc;
        entry.compressedSize = compressed;
        entry.uncompressedSize = uncompressed;
        entry.localHeaderOffset = localOffset;
        // Folder entries skip these checks, because extract() only creates the folder and does not
        // read their data.
        if (!entry.isFolder) {
            if (method != methodStored && method != methodDeflate)
                throw UnzipServiceError::unsupportedMethod(method);
            // Stored data is copied as it is, so two different sizes contradict each other.
            if (method == methodStored && compressed != uncompressed)
                throw UnzipServiceError::corrupted(entry.name);
            // Counts declared sizes before anything is written; extractEntry() holds each entry to
            // its own declared size, so the limit also covers the real output. Reaching it exactly
            // is allowed: with a limit of 100, entries of 60 and 40 pass and one more byte throws.
            declaredTotal += uncompressed;
            if (declaredTotal > maxTotalBytes)
                throw UnzipServiceError::tooLarge(maxTotalBytes);
        }
        entries.push_back(std::move(entry));
        p += centralHeaderSize + nameLength + extraLength + commentLength;
    }
    return entries;
}

// Frees zlib's memory on every way out of extractEntry(), including exceptions. The zeroed stream
// makes zlib use its default allocators, and the flag keeps inflateEnd() away from a stream that
// was not set up.
struct InflateStream
{
    z_stream stream{};
    bool initialised = false;
    ~InflateStream()
    {
        if (initialised)
            inflateEnd(&stream);
    }
};

} // namespace

// Without a callback nothing is cancelled. Throwing, rather than returning a flag, unwinds from
// the middle of an entry through the owning objects.
void UnzipService::checkCancelled() const
{
    if (m_options.isCancelled && m_options.isCancelled())
        throw CancelledError();
}

namespace {

// Writes one entry's data to target, checking its CRC-32 and that it yields exactly its
// declared size: an entry that inflates past its size is stopped at once.
void extractEntry(int in, const Entry &entry, const QString &archivePath, const std::function<void()> &checkCancelled)
{
    const QByteArray targetPath = QFile::encodeName(entry.target);
    // O_TRUNC lets a repeated name replace the earlier file, so the last such entry wins. The mode
    // is 0666 less the process's umask; permissions recorded in the archive are not applied.
    Fd out(::open(targetPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0)
        throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not create"), entry.target, errno));

    auto input = std::make_unique<char[]>(chunkSize);
    // Asks zlib for the checksum's starting value; each chunk then continues from the previous
    // result.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 written = 0;                      // bytes
    qint64 remaining = entry.compressedSize; // bytes

    if (entry.method == methodStored) {
        while (remaining > 0) {
            checkCancelled();
            const qint64 want = std::min(remaining, chunkSize);
            if (readFully(in, input.get(), want, archivePath) != want)
                throw UnzipServiceError::truncated();
            crc = crc32(crc, reinterpret_cast<const Bytef *>(input.get()), uInt(want));
            writeFully(out.get(), input.get(), want, entry.target);
            remaining -= want;
            written += want;
        }
    } else if (entry.method == methodDeflate) {
        auto output = std::make_unique<char[]>(chunkSize);
        InflateStream z;
        // The negative window size selects raw deflate without a zlib header and trailer, which is
        // how ZIP stores it. Such a stream carries no checksum of its own, hence the CRC kept
        // here.
        if (inflateInit2(&z.stream, -MAX_WBITS) != Z_OK)
            throw UnzipServiceError::decompressionFailed(entry.name);
        z.initialised = true;
        for (;;) {
            checkCancelled();
            // Refills only when zlib has used up the buffer; reading earlier would overwrite input
            // it still needs. remaining counts the bytes not yet read from the archive.
            if (z.stream.avail_in == 0 && remaining > 0) {
                const qint64 want = std::min(remaining, chunkSize);
                if (readFully(in, input.get(), want, archivePath) != want)
                    throw UnzipServiceError::truncated();
                z.stream.next_in = reinterpret_cast<Bytef *>(input.get());
                z.stream.avail_in = uInt(want);
                remaining -= want;
            }
            const uInt inBefore = z.stream.avail_in;
            // Each round offers an empty output buffer, so what zlib leaves free gives the amount
            // produced: 262144 - 200000 free = 62144 bytes.
            z.stream.next_out = reinterpret_cast<Bytef *>(output.get());
            z.stream.avail_out = uInt(chunkSize);
            const int status = inflate(&z.stream, Z_NO_FLUSH);
            const qint64 produced = chunkSize - qint64(z.stream.avail_out);
            // Z_BUF_ERROR only says that this call could make no progress; whether that is final
            // is decided at the end of the loop.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                throw UnzipServiceError::decompressionFailed(entry.name);
            if (produced > 0) {
                written += produced;
                // Tested before the write, so the file does not grow past the size that was
                // counted against the limit.
                if (written > entry.uncompressedSize)
                    throw UnzipServiceError::corrupted(entry.name);
                crc = crc32(crc, reinterpret_cast<const Bytef *>(output.get()), uInt(produced));
                writeFully(out.get(), output.get(), produced, entry.target);
            }
            if (status == Z_STREAM_END)
                break;
            // The input is used up and the call neither consumed nor produced anything, so the
            // stream stops short of its end marker. Without this test the loop would spin forever.
            if (remaining == 0 && produced == 0 && z.stream.avail_in == inBefore)
                throw UnzipServiceError::decompressionFailed(entry.name);
        }
    } else {
        throw UnzipServiceError::unsupportedMethod(entry.method);
    }

    // Both results are known only once all data is on disk, so the bad file already exists when
    // this throws; unzipItem() discards it with the staging folder.
    if (quint32(crc) != entry.crc)
        throw UnzipServiceError::crcMismatch(entry.name);
    if (written != entry.uncompressedSize)
        throw UnzipServiceError::corrupted(entry.name);
}

} // namespace

// Writes straight into the destination: files already there stay unless an entry overwrites them,
// and a failure midway leaves what was unpacked so far.
void UnzipService::extract(const QString &archivePath, const QString &destinationPath) const
{
    const QByteArray encoded = QFile::encodeName(archivePath);
    Fd in(::open(encoded.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not open"), archivePath, errno));
    struct stat info
    {};
    if (::fstat(in.get(), &info) != 0)
        throw UnzipServiceError::fileSystem(errnoText(QStringLiteral("Could not read"), archivePath, errno));
    const qint64 fileSize = info.st_size;

    // The folder has to exist first, because canonicalFilePath() returns an empty string for a
    // missing path. Resolving links here gives checkPath() a fixed prefix to compare with.
    makeFolders(destinationPath);
    QString root = QFileInfo(destinationPath).canonicalFilePath();
    if (root.isEmpty())
        throw UnzipServiceError::fileSystem(QStringLiteral("Could not resolve ") + destinationPath);
    // Only the file system root ends in a slash; it becomes an empty string, so that root + "/"
    // still has a single slash.
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);

    const std::vector<Entry> entries = readDirectory(in.get(), fileSize, archivePath, root, m_options.maxTotalBytes);
    const auto cancelCheck = [this] { checkCancelled(); };

    char header[localHeaderSize];
    for (const Entry &entry : entries) {
        checkCancelled();
        if (entry.localHeaderOffset + localHeaderSize > fileSize)
            throw UnzipServiceError::truncated();
        seekTo(in.get(), entry.localHeaderOffset, archivePath);
        if (readFully(in.get(), header, localHeaderSize, archivePath) != localHeaderSize
            || u32(header) != localSignature)
            throw UnzipServiceError::truncated();
        // The two headers must agree, since the data is decoded by the method from the central
        // directory.
        if (u16(header + 8) != entry.method)
            throw UnzipServiceError::corrupted(entry.name);
        // The name and extra lengths come from the local header, as its extra field may differ in
        // length from the central one. An offset of 1000, a name of 8 and an extra field of 28
        // bytes put the data at 1000 + 30 + 8 + 28 = 1066.
        const qint64 dataStart = entry.localHeaderOffset + localHeaderSize + u16(header + 26) + u16(header + 28);
        if (dataStart + entry.compressedSize > fileSize)
            throw UnzipServiceError::truncated();
        // extractEntry() reads from the current position, so it relies on this seek.
        seekTo(in.get(), dataStart, archivePath);

        if (entry.isFolder) {
            makeFolders(entry.target);
        } else {
            // Archives need not list their folders, so the parents of a file are created on
            // demand.
            makeFolders(QFileInfo(entry.target).absolutePath());
            extractEntry(in.get(), entry, archivePath, cancelCheck);
        }
    }
}

void UnzipService::unzipItem(const QString &archivePath, const QString &destinationPath) const
{
    const QFileInfo destination(destinationPath);
    const QString parent = destination.absolutePath();
    const QString target = destination.absoluteFilePath();
    // Staged beside the destination so that the final moves are renames within one file system.
    makeFolders(parent);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The random part keeps parallel unpacks to one destination apart: /data/voice is staged in
    // /data/.voice-UUID, and its old content moves to the same name with .old added.
    const QString staging = parent + QStringLiteral("/.") + destination.fileName() + QLatin1Char('-') + token;
    const QString previous = staging + QStringLiteral(".old");

    // Declared before extract() so that a throw from there on removes the staging folder. After a
    // successful rename the path no longer exists and the removal does nothing.
    struct Cleanup
    {
        QString path;
        ~Cleanup() { removeTree(path); }
    } cleanup{staging};

    extract(archivePath, staging);
    // The last point at which cancellation is honoured; the exchange below runs through without
    // asking.
    checkCancelled();

    std::error_code ec;
    const bool hadPrevious = exists(target);
    if (hadPrevious) {
        // The old content moves away first, because a folder cannot be renamed onto one that is
        // not empty.
        fs::rename(fs::path(target.toStdString()), fs::path(previous.toStdString()), ec);
        if (ec) {
            // The old content could not be set aside: fall back to removing it in place.
            removeTree(target);
            ec.clear();
        }
    }
    fs::rename(fs::path(staging.toStdString()), fs::path(target.toStdString()), ec);
    if (ec) {
        std::error_code restore;
        // previous exists only when the first rename succeeded. The separate error code keeps the
        // reason in ec for the message below.
        if (hadPrevious && exists(previous))
            fs::rename(fs::path(previous.toStdString()), fs::path(target.toStdString()), restore);
        throw UnzipServiceError::fileSystem(QStringLiteral("Could not move the unpacked archive to ") + target
                                            + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    }
    // Comes last, so the old content is deleted only once the new tree is in place; without old
    // content it does nothing.
    removeTree(previous);
}

} // namespace sonavra
