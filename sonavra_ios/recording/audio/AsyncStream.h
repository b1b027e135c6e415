#pragma once

#include "foundation/async/Channel.h"

#include <QCoroTask>

#include <optional>
#include <utility>

namespace sonavra {

// The capture engine's streams: the consumer side of a channel, with the producer side handed
// out separately as a Continuation so the capture thread can only yield and finish.
template <typename T>
class AsyncStream
{
public:
    class Continuation
    {
    public:
        Continuation() = default;
        bool isValid() const { return bool(m_channel); }
        // Values yielded after finish() are dropped.
        void yield(T value) const
        {
            if (m_channel)
                m_channel->yield(std::move(value));
        }
        void finish() const
        {
            if (m_channel)
                m_channel->finish();
        }

    private:
        friend class AsyncStream;
        explicit Continuation(Channel<T> channel) : m_channel(std::move(channel)) {}
        std::optional<Channel<T>> m_channel;
    };

    // A stream and its producer side; the consumer side belongs to the calling thread.
    static std::pair<AsyncStream, Continuation> make()
    {
        Channel<T> channel;
        return {AsyncStream(channel), Continuation(channel)};
    }

    AsyncStream() = default;

    // The next value, or none once the stream is finished and drained.
    QCoro::Task<std::optional<T>> next()
    {
        if (!m_channel)
            co_return std::nullopt;
        co_return co_await m_channel->next();
    }

    // A value if one is waiting, without suspending.
    std::optional<T> tryNext() { return m_channel ? m_channel->tryNext() : std::nullopt; }

    bool isFinished() const { return !m_channel || m_channel->isDrained(); }

private:
    explicit AsyncStream(Channel<T> channel) : m_channel(std::move(channel)) {}
    std::optional<Channel<T>> m_channel;
};

} // namespace sonavra
