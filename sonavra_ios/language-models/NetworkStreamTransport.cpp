/*
 * Sends a streaming POST through the foundation network layer. The transport copies a Qt request
 * into a Net request, then awaits the response head and wraps its status and byte stream in a
 * reply that the caller reads chunk by chunk. Copies of one cancel token go to the request, the
 * abort callback and the reply, so either way of aborting cancels the same request.
 */
#include "language-models/StreamTransport.h"

#include "foundation/Cancellation.h"
#include "foundation/Net.h"

namespace sonavra {

namespace {

class SessionReply final : public StreamingReply
{
public:
    SessionReply(Net::BytesResult result, CancelToken cancel)
        : m_stream(std::move(result.stream)), m_status(result.status), m_cancel(std::move(cancel))
    {}

    int statusCode() const override { return m_status; }

    QCoro::Task<std::optional<QByteArray>> read() override
    {
        // Holds its own reference, so the byte stream stays alive if this reply is destroyed while
        // next() is suspended.
        std::shared_ptr<Net::ByteStream> stream = m_stream;
        if (!stream)
            co_return std::nullopt;
        co_return co_await stream->next();
    }

    void abort() override { m_cancel.cancel(); }

private:
    std::shared_ptr<Net::ByteStream> m_stream;
    int m_status;
    CancelToken m_cancel;
};

QCoro::Task<std::unique_ptr<StreamingReply>> send(Net::Session session, Net::Request request, CancelToken cancel)
{
    Net::BytesResult result = co_await session.bytes(request);
    co_return std::make_unique<SessionReply>(std::move(result), std::move(cancel));
}

} // namespace

StreamTransport defaultTransport()
{
    return [](const QNetworkRequest &request, const QByteArray &body,
              std::function<void(std::function<void()>)> setAbort) -> QCoro::Task<std::unique_ptr<StreamingReply>> {
        Net::Request r;
        r.url = request.url();
        r.method = "POST";
        for (const QByteArray &name : request.rawHeaderList())
            r.headers.append({name, request.rawHeader(name)});
        r.body = body;
        r.timeout = std::chrono::milliseconds(request.transferTimeout());
        CancelToken cancel;
        r.cancel = cancel;
        // Handed over before the send starts, so the caller can cancel while no reply exists yet.
        setAbort([cancel] { cancel.cancel(); });
        // The session in force for the caller, read now, before anything runs in the background.
        return send(Net::session(), std::move(r), cancel);
    };
}

} // namespace sonavra
