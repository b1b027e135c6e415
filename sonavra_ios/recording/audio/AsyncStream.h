#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <QCoroSignal>
#include <QCoroTask>

#include <deque>
#include <memory>
#include <optional>

namespace sonavra {

// Wakes the consumer of an AsyncStream; lives in the consumer's thread.
class StreamSignal : public QObject
{
    Q_OBJECT
signals:
    void changed();
};

// An unbounded stream of values from a producer on any thread to one consumer that awaits
// them on the thread that made the stream. The producer holds a Continuation.
template<typename T>
class AsyncStream
{
    struct State
    {
        QMutex mutex;
        std::deque<T> items;
        bool finished = false;
        QPointer<StreamSignal> signal;
        ~State()
        {
            if (signal)
                signal->deleteLater();
        }
    };

public:
    class Continuation
    {
    public:
        Continuation() = default;
        bool isValid() const { return bool(m_state); }
        // Values yielded after finish() are dropped.
        void yield(T value) const
        {
            if (!m_state)
                return;
            {
                QMutexLocker lock(&m_state->mutex);
                if (m_state->finished)
                    return;
                m_state->items.push_back(std::move(value));
            }
            notify();
        }
        void finish() const
        {
            if (!m_state)
                return;
            {
                QMutexLocker lock(&m_state->mutex);
                m_state->finished = true;
            }
            notify();
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        void notify() const
        {
            if (StreamSignal *signal = m_state->signal.data())
                QMetaObject::invokeMethod(signal, &StreamSignal::changed, Qt::QueuedConnection);
        }
        std::shared_ptr<State> m_state;
    };

    // A stream and its producer side; the consumer side belongs to the calling thread.
    static std::pair<AsyncStream, Continuation> make()
    {
        auto state = std::make_shared<State>();
        state->signal = new StreamSignal;
        return {AsyncStream(state), Continuation(state)};
    }

    AsyncStream() = default;

    // The next value, or none once the stream is finished and drained.
    QCoro::Task<std::optional<T>> next()
    {
        auto state = m_state;
        for (;;) {
            if (!state)
                co_return std::nullopt;
            {
                QMutexLocker lock(&state->mutex);
                if (!state->items.empty()) {
                    std::optional<T> value(std::move(state->items.front()));
                    state->items.pop_front();
                    co_return value;
                }
                if (state->finished)
                    co_return std::nullopt;
            }
            StreamSignal *signal = state->signal.data();
            co_await qCoro(signal, &StreamSignal::changed);
        }
    }

    // A value if one is waiting, without suspending.
    std::optional<T> tryNext()
    {
        if (!m_state)
            return std::nullopt;
        QMutexLocker lock(&m_state->mutex);
        if (m_state->items.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_state->items.front()));
        m_state->items.pop_front();
        return value;
    }

    bool isFinished() const
    {
        if (!m_state)
            return true;
        QMutexLocker lock(&m_state->mutex);
        return m_state->finished && m_state->items.empty();
    }

private:
    explicit AsyncStream(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace sonavra
