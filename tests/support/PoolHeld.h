#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace sonavra::test {

// Keeps every thread of the shared pool busy until released, so that decodes begun meanwhile
// cannot finish before the test has done what it does during them.
class PoolHeld
{
public:
    PoolHeld()
    {
        // Shared with the blocked jobs, which may still be waking when the holder is gone.
        auto gate = m_gate;
        auto started = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([gate, started] {
                started->release();
                gate->acquire();
            });
        started->acquire(m_threads);
    }
    ~PoolHeld() { release(); }
    void release()
    {
        m_gate->release(m_threads);
        m_threads = 0;
    }

private:
    int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

} // namespace sonavra::test
