#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace sonavra {

namespace detail {
class StreamSignal : public QObject
{
    Q_OBJECT
signals:
    void changed();
};
} // namespace detail

// An unbounded, single-consumer stream of values between tasks (and threads). Producers yield,
// then finish it or fail it with an error; the consumer awaits next(), which gives the values in
// order, then std::nullopt at a normal end, or rethrows the error after the last value. Copies
// share one stream; create it on the consumer's thread. The consumer's wake-up is always posted to its thread's event loop, never
// run inside yield(), so producers never run consumer code.
template<typename T>
class AsyncStream
{
public:
    AsyncStream() : m_state(std::make_shared<State>()) {}

    void yield(T value) const
    {
        {
            QMutexLocker lock(&m_state->mutex);
            if (m_state->ended || m_state->stopped)
                return;
            m_state->values.push_back(std::move(value));
        }
        notify();
    }

    void finish() const { end(nullptr); }
    void fail(std::exception_ptr error) const { end(error); }

    // The consumer no longer wants values: yields are dropped and a waiting next() ends.
    void stop() const
    {
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->stopped = true;
            m_state->values.clear();
        }
        notify();
    }

    bool isEnded() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->ended || m_state->stopped;
    }

    QCoro::Task<std::optional<T>> next() const
    {
        const std::shared_ptr<State> state = m_state;
        for (;;) {
            {
                QMutexLocker lock(&state->mutex);
                if (!state->values.empty()) {
                    T value = std::move(state->values.front());
                    state->values.pop_front();
                    co_return std::optional<T>(std::move(value));
                }
                if (state->stopped)
                    co_return std::nullopt;
                if (state->ended) {
                    if (state->error)
                        std::rethrow_exception(state->error);
                    co_return std::nullopt;
                }
            }
            co_await qCoro(state->signal.get(), &detail::StreamSignal::changed);
        }
    }

private:
    struct State {
        QMutex mutex;
        std::deque<T> values;
        bool ended = false;
        bool stopped = false;
        std::exception_ptr error;
        std::unique_ptr<detail::StreamSignal> signal = std::make_unique<detail::StreamSignal>();
    };

    void end(std::exception_ptr error) const
    {
        {
            QMutexLocker lock(&m_state->mutex);
            if (m_state->ended)
                return;
            m_state->ended = true;
            m_state->error = error;
        }
        notify();
    }

    void notify() const
    {
        QPointer<detail::StreamSignal> signal = m_state->signal.get();
        QMetaObject::invokeMethod(
            signal, [signal] { if (signal) emit signal->changed(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

} // namespace sonavra
