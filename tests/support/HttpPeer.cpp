/*
 * Accepts local TCP connections, gathers each one's bytes until a whole request is there, logs it,
 * and answers with a scripted response. The response comes from the path's queue, then its route,
 * then a 404, and its mode decides how much is written, how fast, and whether the socket is
 * closed. Sockets answered in Stream mode are also remembered, so that later calls can push chunks
 * to them or end them. All of this is driven by Qt signals and timers, so the owning thread must
 * be processing events for anything to move.
 */
#include "support/HttpPeer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace sonavra::test {

// What is known of one connection between reads. Records are freed in the peer's destructor and
// nowhere else, so the raw pointer held by the readyRead handler stays valid, while the socket may
// delete itself earlier and then reads as null here.
struct HttpPeer::Connection
{
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // Set once the request is complete. Later bytes are still drained but not parsed, so a second
    // request on the same connection gets no answer.
    bool answered = false;
};

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // Keeps the status line well formed for codes not listed: 418 goes out as "HTTP/1.1 418
    // Status".
    default:
        return "Status";
    }
}

// Builds the status line and headers up to the blank line. The caller passes framing as one header
// line without its line break, either a Content-Length or the chunked Transfer-Encoding, and it
// must match what is written afterwards.
QByteArray head(const HttpPeer::Response &r, const QByteArray &framing)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    for (const auto &h : r.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += framing + "\r\nConnection: close\r\n\r\n";
    return out;
}

// Frames bytes as one chunk with its size in hexadecimal, so 26 bytes start with "1a". Empty input
// yields "0\r\n\r\n", which is the closing chunk and ends the body for the client.
QByteArray chunk(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// Decodes a complete chunked body from data; false while more bytes are needed.
bool decodeChunked(const QByteArray &data, QByteArray *body, qsizetype *consumed)
{
    // Each call decodes from the start again, so a call that ran out of data leaves nothing to
    // resume. For "5\r\nhello\r\n0\r\n\r\n", pos goes 0, 3, 10, 13 and consumed ends at 15.
    qsizetype pos = 0;
    body->clear();
    while (true) {
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return false;
        bool ok = false;
        // A chunk extension after a semicolon is dropped: "1a;x=y" gives 26.
        const qsizetype size = data.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok)
            return false;
        pos = lineEnd + 2;
        // The zero chunk ends the body once a further line break has arrived behind it; until then
        // the request counts as incomplete.
        if (size == 0) {
            const qsizetype end = data.indexOf("\r\n", pos);
            if (end < 0)
                return false;
            *consumed = end + 2;
            return true;
        }
        // The 2 is the line break that follows the chunk's data and must have arrived as well.
        if (data.size() < pos + size + 2)
            return false;
        *body += data.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

HttpPeer::Response HttpPeer::Response::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", contentType}};
    return r;
}

HttpPeer::Response HttpPeer::Response::json(int status, const QByteArray &body)
{
    return text(status, body, "application/json");
}

// The status, headers and body stay at their defaults because nothing is written in this mode.
HttpPeer::Response HttpPeer::Response::stall()
{
    Response r;
    r.mode = Mode::Stall;
    return r;
}

HttpPeer::Response HttpPeer::Response::stallAfterHead(const QByteArray &body)
{
    Response r = text(200, body, "application/octet-stream");
    r.mode = Mode::StallAfterHead;
    return r;
}

HttpPeer::Response HttpPeer::Response::dropMidBody(const QByteArray &body)
{
    Response r = text(200, body, "application/octet-stream");
    r.mode = Mode::DropMidBody;
    return r;
}

HttpPeer::Response HttpPeer::Response::trickle(const QByteArray &body, int step, int intervalMs)
{
    Response r = text(200, body, "application/octet-stream");
    r.mode = Mode::Trickle;
    // A step of 0 would leave the offset where it is, and the response would never finish.
    r.step = std::max(1, step);
    r.intervalMs = intervalMs;
    return r;
}

HttpPeer::Response HttpPeer::Response::chunked(const QList<QByteArray> &chunks, int intervalMs,
                                               const QByteArray &contentType)
{
    Response r = text(200, {}, contentType);
    r.mode = Mode::Chunked;
    r.chunks = chunks;
    r.intervalMs = intervalMs;
    return r;
}

HttpPeer::Response HttpPeer::Response::stream(const QByteArray &contentType)
{
    Response r = text(200, {}, contentType);
    r.mode = Mode::Stream;
    return r;
}

// Appends without replacing, so a name that is already there, such as the Content-Type set by
// text(), is sent twice. Returns the same object, so calls can be chained.
HttpPeer::Response &HttpPeer::Response::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

// When a header was sent several times, the first one wins.
QByteArray HttpPeer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpPeer::HttpPeer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpPeer::accept);
    // A failed listen ends the test program here, so code after construction can rely on a valid
    // port.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("HttpPeer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

HttpPeer::~HttpPeer()
{
    for (Connection *c : std::as_const(m_connections)) {
        if (c->socket) {
            // Cuts the link to readFrom first, so that closing the socket cannot call back into a
            // peer that is being torn down.
            c->socket->disconnect(this);
            c->socket->abort();
            // Deleting at once also withdraws a deleteLater that abort() may have queued, and
            // takes the socket's response timers with it.
            delete c->socket;
        }
        delete c;
    }
}

quint16 HttpPeer::port() const
{
    return m_server.serverPort();
}

QUrl HttpPeer::url(const QString &pathAndQuery) const
{
    // The path is filled in last, so percent escapes in it, such as %20, are not mistaken for
    // place markers.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

// Wraps a copy of the response in a handler. Both overloads write to the same map, so the latest
// call for a path replaces the earlier one.
void HttpPeer::on(const QByteArray &path, const Response &response)
{
    m_routes[path] = [response](const Request &) { return response; };
}

void HttpPeer::on(const QByteArray &path, Handler handler)
{
    m_routes[path] = std::move(handler);
}

void HttpPeer::enqueue(const QByteArray &path, const Response &response)
{
    m_queued[path].append(response);
}

// The count covers all requests since construction, not new ones: after two requests, waiting for
// one more means passing 3.
bool HttpPeer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void HttpPeer::push(const QByteArray &bytes)
{
    // Sockets that have closed and deleted themselves read as null and are skipped.
    for (const auto &socket : std::as_const(m_streams))
        if (socket)
            socket->write(chunk(bytes));
}

void HttpPeer::endStreams()
{
    for (const auto &socket : std::as_const(m_streams))
        if (socket) {
            // disconnectFromHost() closes after pending data is written, so the closing chunk
            // still gets out.
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    // A later push() reaches just the streams opened after this point.
    m_streams.clear();
}

// Chunks already pushed are still delivered before the close; what the client misses is the
// closing chunk.
void HttpPeer::dropStreams()
{
    for (const auto &socket : std::as_const(m_streams))
        if (socket)
            socket->disconnectFromHost();
    m_streams.clear();
}

int HttpPeer::openStreams() const
{
    int n = 0;
    for (const auto &socket : m_streams)
        n += socket && socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

// A socket still flushing its last bytes after disconnectFromHost() counts as open.
int HttpPeer::openConnections() const
{
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(), [](const Connection *c) {
        return c->socket && c->socket->state() != QAbstractSocket::UnconnectedState;
    }));
}

void HttpPeer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *c = new Connection{socket, {}, false};
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { readFrom(c); });
        // The socket frees itself once closed, which turns the pointers in its record and in
        // m_streams to null.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs on each arrival of data and parses from the start of the buffer, returning early while
// something is missing. With a Content-Length of 5 and "hel" received, it returns; when "lo"
// arrives, it parses the head again and completes the request.
void HttpPeer::readFrom(Connection *c)
{
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    if (c->answered)
        return;
    const qsizetype headEnd = c->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // Splitting at the line feed leaves a carriage return at each line's end, which trimmed()
    // removes below.
    const QList<QByteArray> lines = c->buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.path = request.target.split('?').first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const QByteArray rest = c->buffer.mid(headEnd + 4);
    if (request.header("transfer-encoding").toLower().contains("chunked")) {
        qsizetype consumed = 0;
        if (!decodeChunked(rest, &request.body, &consumed))
            return;
    } else {
        // Without a Content-Length the empty value converts to 0, so a plain GET is complete as
        // soon as its head is.
        const qsizetype length = request.header("content-length").toLongLong();
        if (rest.size() < length)
            return;
        request.body = rest.left(length);
    }
    // The request is marked and logged before it is answered, so a route handler already finds it
    // in requests().
    c->answered = true;
    m_requests.append(request);
    respond(c, request);
}

// An emptied queue stays in the map, hence the isEmpty() check before falling back to the route.
HttpPeer::Response HttpPeer::responseFor(const Request &request)
{
    auto queued = m_queued.find(request.path);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    auto route = m_routes.find(request.path);
    if (route != m_routes.end())
        return (*route)(request);
    return Response::text(404, "no route for " + request.path);
}

void HttpPeer::respond(Connection *c, const Request &request)
{
    // Held by value because the timer handlers below copy it and outlive this call.
    const Response r = responseFor(request);
    QTcpSocket *socket = c->socket;
    const QByteArray length = "Content-Length: " + QByteArray::number(r.body.size());
    using Mode = Response::Mode;
    switch (r.mode) {
    case Mode::Normal:
        // A HEAD request gets the Content-Length of the body it would have had, but not the body.
        socket->write(head(r, length) + (request.method == "HEAD" ? QByteArray() : r.body));
        socket->disconnectFromHost();
        break;
    // The socket stays open until the client closes it or the peer is destroyed.
    case Mode::Stall:
        break;
    case Mode::StallAfterHead:
        socket->write(head(r, length));
        break;
    case Mode::DropMidBody:
        // Half is rounded down, so 5 bytes announce 5 and send 2. The body must not be empty, or
        // the response would be complete.
        socket->write(head(r, length) + r.body.left(r.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case Mode::Trickle: {
        socket->write(head(r, length));
        // The offset lives on the heap because the handler's own captures are constant. With 10
        // bytes and a step of 4, the ticks send 4, 4 and 2, and the third stops the timer and
        // closes.
        auto offset = std::make_shared<qsizetype>(0);
        // As a child of the socket, the timer dies with it when the client leaves early.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, offset, r] {
            socket->write(r.body.mid(*offset, r.step));
            *offset += r.step;
            if (*offset >= r.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(r.intervalMs);
        break;
    }
    case Mode::Chunked: {
        socket->write(head(r, "Transfer-Encoding: chunked"));
        auto index = std::make_shared<qsizetype>(0);
        auto *timer = new QTimer(socket);
        // The end takes a tick of its own: three chunks go out on ticks one to three, and the
        // closing chunk on the fourth.
        connect(timer, &QTimer::timeout, socket, [socket, timer, index, r] {
            if (*index < r.chunks.size()) {
                socket->write(chunk(r.chunks[*index]));
                ++*index;
                return;
            }
            timer->stop();
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        });
        timer->start(r.intervalMs);
        break;
    }
    case Mode::Stream:
        socket->write(head(r, "Transfer-Encoding: chunked"));
        m_streams.append(socket);
        break;
    }
}

} // namespace sonavra::test
