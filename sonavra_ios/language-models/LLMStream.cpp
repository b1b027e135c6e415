/*
 * Connects the consumer's LLMStream to the channel its producer fills. Cancelling runs the abort
 * hook, stops the pieces and makes next() throw CancelledError.
 */
#include "language-models/LLMStream.h"

namespace sonavra {

namespace detail {

void LLMStreamChannel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // The hook is emptied before it runs, so it cannot run twice and its captures are released
    // afterwards.
    if (auto abort = std::exchange(m_abort, {}))
        abort();
    pieces.stop();
}

void LLMStreamChannel::setAbort(std::function<void()> abort)
{
    // Cancellation may come before there is anything to abort; a hook that arrives late runs at
    // once instead of being stored.
    if (m_cancelled) {
        if (abort)
            abort();
        return;
    }
    m_abort = std::move(abort);
}

} // namespace detail

LLMStream::LLMStream(std::shared_ptr<detail::LLMStreamChannel> channel) : m_channel(std::move(channel)) {}

LLMStream &LLMStream::operator=(LLMStream &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_channel = std::move(other.m_channel);
    }
    return *this;
}

LLMStream::~LLMStream()
{
    cancel();
}

void LLMStream::cancel()
{
    // A stream that has already ended is left alone, so its normal end or its error is not turned
    // into a cancellation.
    if (m_channel && !m_channel->isDone())
        m_channel->cancel();
}

QCoro::Task<std::optional<QString>> LLMStream::next()
{
    // The local copy keeps the channel alive across the wait even if this LLMStream is moved from
    // or destroyed.
    std::shared_ptr<detail::LLMStreamChannel> channel = m_channel;
    if (!channel)
        co_return std::nullopt;
    if (channel->isCancelled())
        throw CancelledError();
    std::optional<QString> piece = co_await channel->pieces.next();
    // A cancel stops the channel, which ends the wait without a piece.
    if (!piece && channel->isCancelled())
        throw CancelledError();
    co_return piece;
}

LLMStream LLMStream::failed(std::exception_ptr error)
{
    auto channel = std::make_shared<detail::LLMStreamChannel>();
    channel->fail(std::move(error));
    return LLMStream(channel);
}

} // namespace sonavra
