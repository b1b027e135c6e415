#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

// What the streaming loop needs of one HTTP exchange whose body is read as it arrives.
class StreamingReply
{
public:
    virtual ~StreamingReply() = default;
    // The HTTP status; -1 when the answer is not HTTP.
    virtual int statusCode() const = 0;
    // The next piece of the body, or nothing at its end; throws the transport's error.
    virtual QCoro::Task<std::optional<QByteArray>> read() = 0;
    // Stops the exchange; a pending read ends with the transport's cancellation error.
    virtual void abort() = 0;
};

// Sends a POST with the body and returns once the answer head has arrived. The abort hook
// is set before anything is sent, so a cancellation while the head is awaited reaches it.
using StreamTransport = std::function<QCoro::Task<std::unique_ptr<StreamingReply>>(
    const QNetworkRequest &request, const QByteArray &body, std::function<void(std::function<void()>)> setAbort)>;

} // namespace sonavra

namespace sonavra {
// The app's HTTP session, read as a stream.
StreamTransport defaultTransport();
} // namespace sonavra
