#pragma once

#include <QObject>

#include <coroutine>
#include <utility>

namespace sonavra {

// Lets one coroutine sleep until something changes. wake() resumes it from the event loop
// (never inside the caller's stack), so whoever wakes it can go on safely. The waiter
// re-checks its condition after every wake; extra wakes are harmless.
class Wakeup : public QObject
{
public:
    struct Awaiter
    {
        Wakeup *wakeup;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wakeup->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }

    void wake()
    {
        if (auto handle = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(this, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> m_waiter;
};

} // namespace sonavra
