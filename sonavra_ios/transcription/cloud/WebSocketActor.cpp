/*
 * Wraps one QWebSocket and turns its signals into two channels: m_opened wakes a sender waiting
 * for the connection, and m_incoming carries received messages. connect must come before send, and
 * close ends the work for good. The flags m_started, m_isOpen and m_closing decide whether a send
 * may go ahead and whether a disconnect counts as a normal end or as a failure.
 */
#include "transcription/cloud/WebSocketActor.h"

#include "foundation/Log.h"
#include "foundation/Net.h"
#include "foundation/Redact.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/CloudEndpoints.h"

namespace sonavra {

WebSocketActor::WebSocketActor(QNetworkRequest request) : m_request(std::move(request))
{
    QObject::connect(&m_socket, &QWebSocket::connected, this, [this] {
        // Set before the yield, because a resumed send checks this flag again.
        m_isOpen = true;
        m_opened.yield(true);
    });
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_incoming.yield({false, text.toUtf8()});
    });
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) {
        m_incoming.yield({true, data});
    });
    QObject::connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        const auto code = m_socket.closeCode();
        m_isOpen = false;
        // A close frame with 1000 (either side) or our own close is a normal end; a connection
        // that vanished without a close frame (1006) or closed with an error code is not.
        if (m_closing || code == QWebSocketProtocol::CloseCodeNormal
            || code == QWebSocketProtocol::CloseCodeGoingAway) {
            m_opened.finish();
            m_incoming.finish();
        } else {
            fail(std::make_exception_ptr(
                Net::NetError(Net::NetError::Kind::connectionLost, QNetworkReply::RemoteHostClosedError,
                              QStringLiteral("The connection closed with code %1.").arg(int(code)))));
        }
    });
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError error) {
                         // Errors raised while we are closing ourselves are part of a normal end
                         // and must not fail the channels.
                         if (m_closing)
                             return;
                         const auto kind = error == QAbstractSocket::ConnectionRefusedError
                                                   || error == QAbstractSocket::HostNotFoundError
                                               ? Net::NetError::Kind::cannotConnect
                                               : Net::NetError::Kind::connectionLost;
                         // Qt's error text may quote the URL, which can contain an API key, so it
                         // is redacted before it travels on.
                         fail(std::make_exception_ptr(Net::NetError(kind, QNetworkReply::UnknownNetworkError,
                                                                    redactSecrets(m_socket.errorString()))));
                     });
}

WebSocketActor::~WebSocketActor()
{
    // close sets m_closing first, so a disconnect caused by abort finishes the channels quietly.
    // abort is needed as well because close only starts the closing handshake.
    close();
    m_socket.abort();
}

void WebSocketActor::fail(std::exception_ptr error)
{
    // Both channels fail, so that neither a waiting sender nor the receiver is left hanging.
    m_opened.fail(error);
    m_incoming.fail(error);
}

void WebSocketActor::connect()
{
    if (m_started)
        return;
    m_started = true;
    if (!isAllowedTransport(m_request.url())
        || (m_request.url().scheme() != QLatin1String("wss") && m_request.url().scheme() != QLatin1String("ws"))) {
        // m_started stays true, so a later send gets past its first check and receives this error
        // from m_opened.
        fail(std::make_exception_ptr(TranscriptionError(TranscriptionError::invalidURL)));
        return;
    }
    ++m_openCount;
    m_socket.open(m_request);
}

QCoro::Task<void> WebSocketActor::send(Message message)
{
    if (!m_started)
        throw TranscriptionError(TranscriptionError::unknown);
    if (!m_isOpen) {
        auto opened = m_opened.next();
        const auto ready = co_await std::move(opened); // rethrows the connection's failure
        // close may have run during the wait, so the flags are read again. No value means that the
        // channel finished before the connection opened.
        if (!ready || !m_started || !m_isOpen)
            throw TranscriptionError(TranscriptionError::unknown);
    }
    const qint64 sent = message.isBinary ? m_socket.sendBinaryMessage(message.data)
                                         : m_socket.sendTextMessage(QString::fromUtf8(message.data));
    // Zero bytes sent is a failure only if there was something to send; an empty message passes.
    if (sent < 0 || (sent == 0 && !message.data.isEmpty()))
        throw Net::NetError(Net::NetError::Kind::connectionLost, QNetworkReply::UnknownNetworkError,
                            QStringLiteral("The message could not be sent."));
}

void WebSocketActor::close()
{
    if (!m_started)
        return;
    // Cleared first, so a second close returns early and later sends throw. m_closing makes the
    // handlers treat what follows as a normal end.
    m_started = false;
    m_closing = true;
    // An unconnected socket emits no disconnected signal, so the channels are finished here;
    // otherwise that handler does it.
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        m_opened.finish();
        m_incoming.finish();
        return;
    }
    m_socket.close(QWebSocketProtocol::CloseCodeNormal);
}

bool WebSocketActor::isNormalEnd(std::exception_ptr error)
{
    // A null pointer means that the channel ended without an error. Of the network errors only a
    // cancelled one counts as normal, so a lost connection gives false.
    if (!error)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (const Net::NetError &e) {
        return e.kind() == Net::NetError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

} // namespace sonavra
