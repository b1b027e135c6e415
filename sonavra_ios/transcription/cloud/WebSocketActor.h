#pragma once

#include "foundation/async/Channel.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QWebSocket>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <variant>

namespace sonavra {

// One WebSocket connection of a realtime transcriber, living on the thread that creates it.
// Sends wait until the connection is open; incoming messages arrive on one channel that ends
// quietly on a normal close (by either side) and fails with Net::NetError when the connection
// breaks.
class WebSocketActor : public QObject
{
    Q_OBJECT
public:
    struct Message
    {
        bool isBinary = false;
        QByteArray data; // UTF-8 for text messages
    };

    // The request's URL must be wss, or ws to this machine only; otherwise connect() leaves the
    // actor unconnected and the receive channel fails with TranscriptionError::invalidURL.
    explicit WebSocketActor(QNetworkRequest request);
    ~WebSocketActor() override;

    void connect(); // once; later calls do nothing
    // Throws TranscriptionError::unknown when not started (or closed), Net::NetError when the
    // connection failed before or while sending.
    QCoro::Task<void> send(Message message);
    Channel<Message> receive() const { return m_incoming; }
    void close(); // close code 1000; harmless twice or before connect

    bool isStarted() const { return m_started; }
    int openCount() const { return m_openCount; }

    // Cancellation, and the end of a connection closed normally.
    static bool isNormalEnd(std::exception_ptr error);

private:
    void fail(std::exception_ptr error);

    QNetworkRequest m_request;
    QWebSocket m_socket;
    Channel<Message> m_incoming;
    Channel<bool> m_opened; // one value once open, or the connection's failure
    bool m_started = false;
    bool m_isOpen = false;
    bool m_closing = false;
    int m_openCount = 0;
};

} // namespace sonavra
