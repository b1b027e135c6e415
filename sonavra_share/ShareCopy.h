#pragma once

#include <QString>

#include <stdexcept>

namespace sonavra::share {

class ShareError : public std::runtime_error
{
public:
    explicit ShareError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Copies a shared file into the container's root under the share-copy name and returns the
// copy's path. The bytes go to a hidden, owner-only (0600) temporary beside it, held under an
// exclusive lock while they are written, and are renamed into place once complete, so the app
// never sees half a copy and its clean-up never takes one being written. Throws ShareError with
// the reason when the original cannot be read or the copy cannot be written; nothing is left
// behind then.
QString copyIntoContainer(const QString &originalPath, const QString &containerRoot);

} // namespace sonavra::share
