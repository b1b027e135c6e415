#pragma once

#include "foundation/async/CoAwait.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace sonavra {

// The one channel type: an unbounded, single-consumer channel of values between tasks (and threads). Producers yield,
// then finish it or fail it with an error; the consumer awaits next(), which gives the values in
// order, then std::nullopt at a normal end, or rethrows the error after the last value. Copies
// share one stream; create it on the consumer's thread. The consumer is always resumed from its
// thread's event loop, so producers never run consumer code inside yield().
template <typename T>
class Channel
{
public:
    Channel() : m_state(std::make_shared<State>()) {}

    void yield(T value) const
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->ended || m_state->stopped)
            return;
        m_state->values.push_back(std::move(value));
        m_state->wakeLocked();
    }

    void finish() const { end(nullptr); }
    void fail(std::exception_ptr error) const { end(error); }

    // The consumer no longer wants values: yields are dropped and a waiting next() ends.
    void stop() const
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->stopped = true;
        m_state->values.clear();
        m_state->wakeLocked();
    }

    bool isEnded() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->ended || m_state->stopped;
    }

    // No value waiting to be taken (the channel may still be open).
    bool isEmpty() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->values.empty();
    }

    // Ended and every value taken.
    bool isDrained() const
    {
        QMutexLocker lock(&m_state->mutex);
        return (m_state->ended || m_state->stopped) && m_state->values.empty();
    }

    // A value if one is waiting, without suspending.
    std::optional<T> tryNext() const
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->values.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_state->values.front()));
        m_state->values.pop_front();
        return value;
    }

    QCoro::Task<std::optional<T>> next() const
    {
        const std::shared_ptr<State> state = m_state;
        co_await Ready{state.get()};
        QMutexLocker lock(&state->mutex);
        if (!state->values.empty()) {
            T value = std::move(state->values.front());
            state->values.pop_front();
            co_return std::optional<T>(std::move(value));
        }
        if (state->stopped || !state->error)
            co_return std::nullopt;
        std::exception_ptr error = state->error;
        lock.unlock();
        std::rethrow_exception(error);
    }

private:
    struct State
    {
        QMutex mutex;
        std::deque<T> values;
        bool ended = false;
        bool stopped = false;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        detail::EventContext context = detail::makeEventContext();

        bool readyLocked() const { return !values.empty() || ended || stopped; }
        void wakeLocked()
        {
            if (auto handle = std::exchange(waiter, {}))
                detail::resumeLater(context.get(), handle);
        }
    };

    // Suspends the consumer until a value or the end is there.
    struct Ready
    {
        State *state;
        bool await_ready() const
        {
            QMutexLocker lock(&state->mutex);
            return state->readyLocked();
        }
        bool await_suspend(std::coroutine_handle<> handle) const
        {
            QMutexLocker lock(&state->mutex);
            if (state->readyLocked())
                return false;
            state->waiter = handle;
            return true;
        }
        void await_resume() const noexcept {}
    };

    void end(std::exception_ptr error) const
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->ended)
            return;
        m_state->ended = true;
        m_state->error = error;
        m_state->wakeLocked();
    }

    std::shared_ptr<State> m_state;
};

} // namespace sonavra
