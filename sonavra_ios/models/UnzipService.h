#pragma once

#include "models/UnzipServiceError.h"

#include <QString>

#include <functional>

namespace sonavra {

// A strict reader of classic ZIP archives (stored and deflate entries). It refuses what it does
// not implement, refuses names that could leave the destination, checks the CRC-32 and the size
// of every entry and never holds more than the tail, the central directory and 256 KiB chunks
// in memory.
class UnzipService
{
public:
    static constexpr qint64 defaultMaxTotalBytes = 4LL * 1024 * 1024 * 1024; // bytes

    struct Options
    {
        // Sum of the entries' sizes that one extraction may write, in bytes.
        qint64 maxTotalBytes = defaultMaxTotalBytes;
        // Asked between chunks; when it answers true the extraction stops with CancelledError.
        std::function<bool()> isCancelled;
    };

    UnzipService() = default;
    explicit UnzipService(Options options) : m_options(std::move(options)) {}

    // Unpacks the archive next to the destination and then replaces the destination with the
    // result, so the destination holds exactly the archive's tree or is left as it was.
    // Throws UnzipServiceError or CancelledError.
    void unzipItem(const QString &archivePath, const QString &destinationPath) const;

    // Unpacks into the folder (created when missing) without staging.
    void extract(const QString &archivePath, const QString &destinationPath) const;

private:
    void checkCancelled() const;

    Options m_options;
};

} // namespace sonavra
