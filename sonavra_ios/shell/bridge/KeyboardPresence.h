#pragma once

#include <QString>

namespace sonavra {

// Whether a keyboard program of a container is running: each one holds a shared flock on
// "<container>/keyboard.lock" for as long as it runs, and the kernel lets go of it however the
// process ends (a killed keyboard holds none).
class KeyboardPresence
{
public:
    // Takes the lock for the life of the object; a lock that cannot be taken is logged only.
    explicit KeyboardPresence(const QString &containerPath);
    ~KeyboardPresence();
    KeyboardPresence(const KeyboardPresence &) = delete;
    KeyboardPresence &operator=(const KeyboardPresence &) = delete;

    bool isHeld() const { return m_fd >= 0; }

    static QString lockPath(const QString &containerPath);
    // Whether some process holds the lock now; never blocks.
    static bool isRunning(const QString &containerPath);

private:
    int m_fd = -1;
};

} // namespace sonavra
