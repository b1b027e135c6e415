#pragma once

#include "foundation/async/Channel.h"
#include "foundation/Cancellation.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

namespace detail {

// The shared state between the task that produces a stream and its consumer. Lives on the
// thread that created it; buffers without limit, so a slow consumer never holds the reader.
class LLMStreamChannel
{
public:
    void push(const QString &piece) { pieces.yield(piece); }
    void finish() { pieces.finish(); }
    void fail(std::exception_ptr error) { pieces.fail(std::move(error)); }
    void cancel();

    bool isCancelled() const { return m_cancelled; }
    bool isDone() const { return pieces.isEnded(); }
    // Called once on cancellation, to abort whatever is in flight.
    void setAbort(std::function<void()> abort);

    Channel<QString> pieces;

private:
    bool m_cancelled = false;
    std::function<void()> m_abort;
};

} // namespace detail

// An asynchronous stream of completion text. Each element is the next piece in the order
// received; the stream ends normally with the answer, or with the error that stopped it.
// Dropping the stream, or cancel(), stops the work behind it.
class LLMStream
{
public:
    LLMStream() = default;
    explicit LLMStream(std::shared_ptr<detail::LLMStreamChannel> channel);
    LLMStream(LLMStream &&other) noexcept = default;
    LLMStream &operator=(LLMStream &&other) noexcept;
    LLMStream(const LLMStream &) = delete;
    LLMStream &operator=(const LLMStream &) = delete;
    ~LLMStream();

    // The next piece, or nothing at the normal end; throws the error that ended the stream.
    QCoro::Task<std::optional<QString>> next();
    void cancel();

    // A stream that has already ended with `error`, for failures found before any work.
    static LLMStream failed(std::exception_ptr error);

private:
    std::shared_ptr<detail::LLMStreamChannel> m_channel;
};

} // namespace sonavra
