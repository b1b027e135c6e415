#pragma once

#include <QString>

namespace sonavra {

// flock(2) on a lock file beside the data, held for the object's life: shared for readers,
// exclusive for read-modify-writes. Blocks until granted (the holders are short).
class FileLock
{
public:
    enum class Mode { shared, exclusive };

    FileLock(const QString &lockPath, Mode mode);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock could not be taken; empty when locked.
    const QString &error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace sonavra
