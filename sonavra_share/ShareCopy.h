#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace sonavra::share {

class ShareError : public std::runtime_error
{
public:
    explicit ShareError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// What the user is told when a file is not taken.
namespace ShareMessage {
inline constexpr const char *appGroupNotFound = "App Group container not found";
inline constexpr const char *invalidFormat = "Invalid audio file format";
inline constexpr const char *fileTooLarge = "File too large for this device";
inline constexpr const char *outOfSpace = "Not enough storage space available";
inline constexpr const char *copyFailed = "Failed to process audio file";
inline constexpr const char *noAudioFile = "No audio file found";
} // namespace ShareMessage

// The largest file taken: a quarter of the machine's physical memory (4 GiB of memory take
// 1 GiB), so the app can hold what it is handed.
qint64 maxFileSize();

// Checks an outside file before anything is copied: its attributes can be read (else the system's
// reason), it is a regular file, its content or name make it audio, and it is at most maxSize
// bytes. The path is the file system's bytes, whatever their encoding. Throws ShareError.
void checkSharedFile(const QByteArray &path, qint64 maxSize = maxFileSize());

// Copies a shared file into the container's root under the share-copy name and returns the
// copy's path. The bytes go to a hidden, owner-only (0600) temporary beside it, held under an
// exclusive lock while they are written, and are renamed into place once complete, so the app
// never sees half a copy and its clean-up never takes one being written. Throws ShareError with
// the reason when the original cannot be read or the copy cannot be written; nothing is left
// behind then.
QString copyIntoContainer(const QByteArray &originalPath, const QString &containerRoot);

} // namespace sonavra::share
