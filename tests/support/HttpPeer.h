#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace sonavra::test {

// A real HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests, living on the
// thread that creates it (the test's main thread; QCoro::waitFor and QTest::qWaitFor keep it
// served). Each connection carries one request and is closed after the response.
//
//   HttpPeer peer;
//   peer.on("/v1/models", HttpPeer::Response::json(200, R"({"data":[]})"));
//   peer.on("/slow", HttpPeer::Response::stall());                      // never answers
//   peer.on("/cut", HttpPeer::Response::dropMidBody(QByteArray(1000, 'x')));
//   peer.on("/sse", HttpPeer::Response::stream());                      // head now, body on push()
//   ... run the code under test against peer.url("/v1/models") ...
//   peer.push("data: hello\n\n");  peer.endStreams();
//   EXPECT_EQ(peer.requests().at(0).header("authorization"), "Bearer t");
//
// A path without a route gets 404. Routes match the path without the query; queued responses
// (enqueue) are used first, one per request, then the route's fixed response or handler.
class HttpPeer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response
    {
        enum class Mode {
            Normal,         // head and whole body
            Stall,          // reads the request, never answers
            StallAfterHead, // sends the head (with the full Content-Length), then nothing
            DropMidBody,    // announces the whole body, sends the first half, closes
            Trickle,        // the body `step` bytes at a time, `intervalMs` apart
            Chunked,        // Transfer-Encoding: chunked, one chunk of `chunks` per `intervalMs`
            Stream,         // chunked head now; chunks come from push(), the end from endStreams()
        };
        int status = 200;
        Headers headers; // sent as given; Content-Length or Transfer-Encoding is added
        QByteArray body;
        Mode mode = Mode::Normal;
        QList<QByteArray> chunks; // Chunked
        int step = 1;             // Trickle: bytes per step
        int intervalMs = 5;       // Trickle, Chunked: ms between steps

        static Response text(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
        static Response json(int status, const QByteArray &body);
        static Response stall();
        static Response stallAfterHead(const QByteArray &body);
        static Response dropMidBody(const QByteArray &body);
        static Response trickle(const QByteArray &body, int step, int intervalMs);
        static Response chunked(const QList<QByteArray> &chunks, int intervalMs = 5,
                                const QByteArray &contentType = "text/event-stream");
        static Response stream(const QByteArray &contentType = "text/event-stream");
        Response &withHeader(const QByteArray &name, const QByteArray &value);
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;                               // as sent: path and query
        QByteArray path;                                 // without the query
        Headers headers;                                 // names as sent
        QByteArray body;                                 // decoded when the request was chunked
        QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
    };

    using Handler = std::function<Response(const Request &)>;

    explicit HttpPeer(QObject *parent = nullptr); // listening once constructed
    ~HttpPeer() override;

    quint16 port() const;
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    void on(const QByteArray &path, const Response &response);
    void on(const QByteArray &path, Handler handler);
    void enqueue(const QByteArray &path, const Response &response);

    // Every request received so far, complete with its body, in arrival order.
    QList<Request> requests() const { return m_requests; }
    // Serves events until at least count requests arrived; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 30000);

    // Open Stream responses: one more chunk to each, the closing chunk, or a cut without it.
    // (Qt does not always report a chunked body cut between chunks as an error; a client that
    // must tell needs its protocol's end marker. A cut inside a Content-Length body is reliable:
    // Response::dropMidBody.)
    void push(const QByteArray &chunk);
    void endStreams();
    void dropStreams();
    int openStreams() const;
    // Connections not yet closed by either side.
    int openConnections() const;

private:
    struct Connection;
    void accept();
    void readFrom(Connection *connection);
    void respond(Connection *connection, const Request &request);
    Response responseFor(const Request &request);

    QTcpServer m_server;
    QMap<QByteArray, Handler> m_routes;
    QMap<QByteArray, QList<Response>> m_queued;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_streams;
    QList<Connection *> m_connections;
};

} // namespace sonavra::test
