/*
 * Sends HTTP and file requests through Qt's network manager as coroutines and turns each outcome
 * into a result or a thrown NetError. A request goes to the operation of the session in force; the
 * live operations call send(), which starts the reply and attaches its cancel, deadline and size
 * guards, and then suspend in SignalAwaiter until Qt signals progress. A guard marks the reply
 * with a property before aborting it, and errorFor() later reads the mark to name the cause. The
 * network manager is kept per thread, while the stack of bound sessions is shared by all threads
 * under a mutex.
 */
#include "foundation/Net.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <vector>

namespace sonavra::Net {

namespace {

// Resumes the awaiting coroutine at the first of a reply's signals given (or at once when ready).
class SignalAwaiter
{
public:
    using Signal = void (QNetworkReply::*)();
    SignalAwaiter(QNetworkReply *reply, std::function<bool()> ready, Signal first, Signal second = nullptr,
                  Signal third = nullptr)
        : m_reply(reply), m_ready(std::move(ready))
    {
        for (Signal s : {first, second, third})
            if (s)
                m_signals.push_back(s);
    }
    // A reply that is already gone counts as ready, so the coroutine goes straight on to
    // await_resume(), which throws.
    bool await_ready() const { return !m_reply || m_ready(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Each connection gets its own copy of the lambda, so the flag and the connection list are
        // shared between the copies. The list is filled after the lambda is made and must still be
        // visible to it.
        auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
        auto resumed = std::make_shared<bool>(false);
        auto resume = [handle, connections, resumed] {
            if (*resumed)
                return;
            *resumed = true;
            // The flag is set and the connections are dropped before resuming: the coroutine may
            // run far ahead and cause further signals, and resuming the same handle twice is
            // undefined behaviour.
            for (const auto &c : *connections)
                QObject::disconnect(c);
            handle.resume();
        };
        for (Signal s : m_signals)
            connections->push_back(QObject::connect(m_reply, s, m_reply, resume));
        // A reply destroyed in mid-wait would otherwise leave the coroutine suspended for good. Qt
        // clears QPointers before it emits destroyed, so await_resume() finds m_reply null and
        // throws cancelled.
        connections->push_back(QObject::connect(m_reply, &QObject::destroyed, resume));
    }
    // The reply goes with its manager, e.g. when the program ends with a request in flight:
    // nothing may read it any more.
    void await_resume() const
    {
        if (!m_reply)
            throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                           QStringLiteral("The request ended with its network session."));
    }

private:
    QPointer<QNetworkReply> m_reply;
    std::vector<Signal> m_signals;
    std::function<bool()> m_ready;
};

bool headArrived(const QNetworkReply *reply)
{
    // A file reply has no status attribute, so its first bytes or its end also count as the head
    // having arrived.
    return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
           || reply->bytesAvailable() > 0;
}

Headers headersOf(const QNetworkReply *reply)
{
    Headers out;
    for (const auto &pair : reply->rawHeaderPairs())
        out.append({pair.first, pair.second});
    return out;
}

// Names of the marks left on a reply that was aborted from here. Qt reports such aborts with the
// same error code, so the marks are what tells them apart in errorFor().
constexpr const char *kCancelledProperty = "sonavraCancelled";
constexpr const char *kDeadlineProperty = "sonavraDeadline";
constexpr const char *kTooLargeProperty = "sonavraTooLarge";

void abortAs(QNetworkReply *reply, const char *why)
{
    // The mark comes first because abort() can emit finished at once, which resumes the waiting
    // coroutine and lets it call errorFor() before abort() returns.
    reply->setProperty(why, true);
    reply->abort();
}

// Ties a request's cancel token to its reply: cancelling aborts the reply and marks it, so that
// the abort is told apart from a time-out.
void guard(QNetworkReply *reply, const Request &request)
{
    // The reply may be mid-destruction when its manager goes: then there is nothing to abort.
    request.cancel.onCancel(reply, [guarded = QPointer<QNetworkReply>(reply)] {
        if (!guarded)
            return;
        guarded->setProperty(kCancelledProperty, true);
        guarded->abort();
    });
}

NetError errorFor(QNetworkReply *reply)
{
    const auto code = reply->error();
    const QString text = reply->errorString();
    using K = NetError::Kind;
    // The marks are tested before the code: a body over the limit, for instance, ends as
    // OperationCanceledError and would be taken for a time-out by the switch below. When several
    // marks are set, cancellation wins over the deadline, and the deadline over the size.
    if (reply->property(kCancelledProperty).toBool())
        return NetError(K::cancelled, code, QStringLiteral("The request was cancelled."));
    if (reply->property(kDeadlineProperty).toBool())
        return NetError(K::timedOut, QNetworkReply::TimeoutError, QStringLiteral("The request took too long."));
    if (reply->property(kTooLargeProperty).toBool())
        return NetError(K::tooLarge, QNetworkReply::UnknownContentError, QStringLiteral("The response is too large."));
    switch (code) {
    case QNetworkReply::OperationCanceledError: // transfer time-out (we did not cancel)
    case QNetworkReply::TimeoutError:
        return NetError(K::timedOut, code, QStringLiteral("The request timed out."));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::SslHandshakeFailedError:
        return NetError(K::cannotConnect, code, text);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return NetError(K::connectionLost, code, text);
    default:
        return NetError(K::other, code, text);
    }
}

// A failure of the transport rather than an HTTP answer: no status at all, or a network-layer
// error (which includes a connection lost after the head arrived).
bool isTransportFailure(const QNetworkReply *reply)
{
    const auto code = reply->error();
    if (code == QNetworkReply::NoError)
        return false;
    // Qt numbers network and proxy errors below 200 and content errors from 201. A connection lost
    // after a 200 head has code 2 and is a failure here, while a 404 answer has code 203 and goes
    // on to the status test.
    if (int(code) < 200)
        return true;
    // A 404 has a status and is returned to the caller as a result. A missing file gives the same
    // error 203 but has no HTTP status, so it counts as a failure.
    return statusOf(reply) == -1;
}

// Qt does not always report a connection closed before the announced Content-Length as an error.
// Without a content coding the body we got must be as long as announced.
bool truncated(const QNetworkReply *reply, qint64 received)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || reply->url().scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return false;
    // Qt unpacks compressed bodies itself, so the bytes read cannot be compared with the announced
    // length of the packed ones. Without a coding, 600 bytes received of 1000 announced means the
    // body was cut short.
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return false;
    return received < length.toLongLong();
}

NetError truncatedError()
{
    return NetError(NetError::Kind::connectionLost, QNetworkReply::RemoteHostClosedError,
                    QStringLiteral("The connection closed before the whole body arrived."));
}

QNetworkRequest toNetworkRequest(const Request &request)
{
    QNetworkRequest r(request.url);
    for (const Header &h : request.headers)
        r.setRawHeader(h.first, h.second);
    // This limit restarts whenever bytes move, so it bounds silence and not the total time; send()
    // adds a separate timer for the deadline.
    r.setTransferTimeout(int(request.timeout.count()));
    // Redirects are followed, except those that lead from https to plain http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return r;
}

// A step resumed by the application's teardown (its requests end with their manager) may go on
// to its next request: with no application left to run it, that one ends the same way.
void refuseOnceTheApplicationEnds()
{
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QStringLiteral("The request ended with its network session."));
}

// Starts the request and arms its guards. A body device takes precedence over request.body and is
// read while the transfer runs, so it must live until the reply has finished; liveUpload() sees to
// that. A GET with a body takes the custom branch, since get() is called without one.
QNetworkReply *send(QNetworkAccessManager *manager, const Request &request, QIODevice *body)
{
    refuseOnceTheApplicationEnds();
    const QNetworkRequest r = toNetworkRequest(request);
    const QByteArray method = request.method.toUpper();
    QNetworkReply *reply = nullptr;
    // The named operations also serve non-HTTP schemes (file:), which know no custom verbs.
    if (body) {
        reply = manager->sendCustomRequest(r, method, body);
    } else if (method == "GET" && request.body.isEmpty()) {
        reply = manager->get(r);
    } else if (method == "HEAD") {
        reply = manager->head(r);
    } else if (method == "POST") {
        reply = manager->post(r, request.body);
    } else if (method == "PUT") {
        reply = manager->put(r, request.body);
    } else {
        reply = manager->sendCustomRequest(r, method, request.body);
    }
    guard(reply, request);
    if (request.deadline.count() > 0) {
        // As a child of the reply the timer goes away with it. Arriving data does not restart it,
        // so a peer that sends one byte every ten seconds is still cut off when the deadline is
        // reached.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
            if (!reply->isFinished())
                abortAs(reply, kDeadlineProperty);
        });
        deadline->start(request.deadline);
    }
    if (request.maxBodyBytes >= 0) {
        // Refused as soon as the head announces too much, or as soon as the body has grown past it.
        const qint64 most = request.maxBodyBytes;
        // bytesAvailable() counts unread bytes, which equals the body so far only while nobody
        // reads it, as in collect(). With a limit of 1000, an announced length of 5000 aborts on
        // the head alone; without an announcement the abort comes once more than 1000 bytes are
        // waiting.
        const auto check = [reply, most] {
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!reply->isFinished()
                && ((announced.isValid() && announced.toLongLong() > most) || reply->bytesAvailable() > most))
                abortAs(reply, kTooLargeProperty);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
        QObject::connect(reply, &QIODevice::readyRead, reply, check);
    }
    return reply;
}

// Gives the calling thread its own manager, because a QNetworkAccessManager must be used in the
// thread it belongs to. On the main thread the application is its parent and destroys it; the
// QPointer then turns null, and the check above the creation keeps a new one from being made
// during teardown.
QNetworkAccessManager *threadManager()
{
    static thread_local QPointer<QNetworkAccessManager> manager;
    refuseOnceTheApplicationEnds();
    if (!manager) {
        QObject *parent = nullptr;
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            parent = QCoreApplication::instance();
        manager = new QNetworkAccessManager(parent);
    }
    return manager;
}

void deleteReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    if (!reply->isFinished())
        reply->abort();
    // Deletion is deferred because the caller is often a coroutine resumed from inside one of this
    // reply's own signals, where deleting it directly would pull the object away under Qt.
    reply->deleteLater();
}

// Owns a reply that its manager may destroy first.
class ReplyPtr
{
public:
    explicit ReplyPtr(QNetworkReply *reply) : m_reply(reply) {}
    ReplyPtr(const ReplyPtr &) = delete;
    ReplyPtr &operator=(const ReplyPtr &) = delete;
    ~ReplyPtr() { deleteReply(m_reply.data()); }
    QNetworkReply *get() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

// Completes on success, failure and abort alike, since Qt emits finished for each of them, so
// callers have to look at the error themselves. It throws only when the reply is destroyed before
// it ends.
QCoro::Task<void> finished(QNetworkReply *reply)
{
    SignalAwaiter done(
        reply, [reply] { return reply->isFinished(); }, &QNetworkReply::finished);
    co_await done;
}

// Takes ownership of the reply, waits for its end and returns the whole body. The checks go from
// the cause to the symptom: a transport error is reported as such before the shorter body it
// leaves could be read as a truncation.
QCoro::Task<DataResult> collect(QNetworkReply *raw, qint64 maxBodyBytes)
{
    ReplyPtr reply(raw);
    co_await finished(raw);
    if (isTransportFailure(raw))
        throw errorFor(raw);
    QByteArray body = raw->readAll();
    // A HEAD answer may announce the length of a body it does not carry, so the length check would
    // reject it wrongly.
    if (raw->operation() != QNetworkAccessManager::HeadOperation && truncated(raw, body.size()))
        throw truncatedError();
    if (maxBodyBytes >= 0 && body.size() > maxBodyBytes) // arrived with the end, past every check
        throw NetError(NetError::Kind::tooLarge, QNetworkReply::UnknownContentError,
                       QStringLiteral("The response is too large."));
    co_return DataResult{std::move(body), statusOf(raw), headersOf(raw)};
}

// The parameters are taken by value because the coroutine frame has to own them across
// suspensions. A manager that was not given, or that has been destroyed since, is replaced by the
// calling thread's. The token is checked first so that an already cancelled request is not sent at
// all.
QCoro::Task<DataResult> liveData(QPointer<QNetworkAccessManager> manager, Request request)
{
    if (request.cancel.isCancelled())
        throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QStringLiteral("The request was cancelled."));
    co_return co_await collect(send(manager ? manager.get() : threadManager(), request, nullptr), request.maxBodyBytes);
}

QCoro::Task<DataResult> liveUpload(QPointer<QNetworkAccessManager> manager, Request request, QString path)
{
    // The file is opened before anything is sent, so an unreadable one fails without a connection
    // being made.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw NetError(NetError::Kind::fileUnreadable, QNetworkReply::UnknownContentError,
                       QStringLiteral("Cannot read the file to upload: ") + file->errorString());
    if (request.cancel.isCancelled())
        throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QStringLiteral("The request was cancelled."));
    QNetworkReply *reply = send(manager ? manager.get() : threadManager(), request, file.get());
    // Qt reads the file during the transfer, so the reply becomes its owner and both go together.
    // Until this point the unique_ptr closes the file if send() throws.
    file->setParent(reply);
    file.release();
    co_return co_await collect(reply, request.maxBodyBytes);
}

// Writes the body to a temporary file as it arrives instead of holding it in memory. Until the
// last step the QTemporaryFile deletes itself, so each throw on the way leaves no partial file
// behind.
QCoro::Task<DownloadResult> liveDownload(QPointer<QNetworkAccessManager> manager, Request request,
                                         DownloadOptions options)
{
    if (request.cancel.isCancelled())
        throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QStringLiteral("The request was cancelled."));
    const QString folder = options.folder.isEmpty() ? QDir::tempPath() : options.folder;
    QTemporaryFile file(folder + QStringLiteral("/download-XXXXXX"));
    if (!file.open())
        throw NetError(NetError::Kind::other, QNetworkReply::UnknownContentError,
                       QStringLiteral("Cannot create the download file: ") + file.errorString());

    ReplyPtr reply(send(manager ? manager.get() : threadManager(), request, nullptr));
    QNetworkReply *raw = reply.get();
    bool writeFailed = false;
    qint64 received = 0;
    QObject::connect(raw, &QIODevice::readyRead, raw, [raw, &file, &writeFailed, &received] {
        const QByteArray chunk = raw->readAll();
        // The tally is needed at the end, when truncated() compares the whole body with the
        // announced length although most of it has already been read.
        received += chunk.size();
        if (file.write(chunk) != chunk.size() && !writeFailed) {
            // Set before the abort, which may resume the coroutine at once and send it to the
            // writeFailed check.
            writeFailed = true;
            raw->abort();
        }
    });
    if (options.progress)
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, options.progress);
    co_await finished(raw);
    // The slot writes to variables of this coroutine, while the reply lives on until its deferred
    // deletion. From here the remaining bytes are read directly below.
    QObject::disconnect(raw, &QIODevice::readyRead, raw, nullptr);
    // Tested before the transport failure, because the abort made by the slot would otherwise be
    // reported as a time-out.
    if (writeFailed)
        throw NetError(NetError::Kind::other, QNetworkReply::UnknownContentError,
                       QStringLiteral("Cannot write the download file: ") + file.errorString());
    if (isTransportFailure(raw))
        throw errorFor(raw); // the temporary file goes with `file`
    const QByteArray rest = raw->readAll();
    if (truncated(raw, received + rest.size()))
        throw truncatedError();
    // Writes are buffered, so a full disk may show only when flushing.
    if (file.write(rest) != rest.size() || !file.flush())
        throw NetError(NetError::Kind::other, QNetworkReply::UnknownContentError,
                       QStringLiteral("Cannot write the download file: ") + file.errorString());
    // The body is complete, so the file is kept and now belongs to the caller. An HTTP error
    // answer gets here too, with its error page as the file's content.
    file.setAutoRemove(false);
    co_return DownloadResult{file.fileName(), statusOf(raw), headersOf(raw)};
}

QCoro::Task<BytesResult> liveBytes(QPointer<QNetworkAccessManager> manager, Request request)
{
    if (request.cancel.isCancelled())
        throw NetError(NetError::Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QStringLiteral("The request was cancelled."));
    QNetworkReply *raw = send(manager ? manager.get() : threadManager(), request, nullptr);
    // The stream owns the reply from here on. It is made before the wait so that a failure while
    // waiting for the head also disposes of the reply.
    auto stream = std::make_shared<ByteStream>(raw, request.cancel);
    SignalAwaiter head(
        raw, [raw] { return headArrived(raw); }, &QNetworkReply::metaDataChanged, &QNetworkReply::finished,
        &QIODevice::readyRead);
    co_await head;
    // Only a finished reply can be judged at this point; a transfer that fails later makes
    // ByteStream::next() throw.
    if (raw->isFinished() && isTransportFailure(raw))
        throw errorFor(raw);
    co_return BytesResult{stream, statusOf(raw), headersOf(raw)};
}

struct Binding
{
    // Identifies the entry, so that a ScopedSession can remove its own binding wherever it stands
    // in the stack.
    quint64 id;
    Session session;
};

QMutex &bindingsMutex()
{
    static QMutex mutex;
    return mutex;
}

// To be touched only with bindingsMutex() held. The last element is the binding in force.
std::vector<Binding> &bindings()
{
    static std::vector<Binding> stack;
    return stack;
}

} // namespace

void Request::setHeader(const QByteArray &name, const QByteArray &value)
{
    // The first entry that matches without regard to case gets the new value in place and keeps
    // its spelling: setting "content-type" over "Content-Type" leaves one header under the old
    // name.
    for (Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    headers.append({name, value});
}

QByteArray DataResult::header(const QByteArray &name) const
{
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

NetError::NetError(Kind kind, QNetworkReply::NetworkError networkError, QString message)
    : m_kind(kind), m_networkError(networkError), m_message(std::move(message))
{}

int statusOf(const QNetworkReply *reply)
{
    // Qt gives file: and other local replies a status of 200; they are no HTTP responses.
    const QString scheme = reply->url().scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return -1;
    // The attribute is missing until a head has arrived, so -1 also stands for an HTTP request
    // that got no answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : -1;
}

ByteStream::ByteStream(QNetworkReply *reply, CancelToken cancel) : m_reply(reply), m_cancel(std::move(cancel)) {}

ByteStream::~ByteStream()
{
    deleteReply(m_reply.data());
}

// Each turn looks at the reply afresh, since a signal only says that something has changed.
// Waiting bytes are handed out before the end is examined, so data that came before a failure
// still reaches the caller and the error follows on a later call.
QCoro::Task<std::optional<QByteArray>> ByteStream::next()
{
    while (true) {
        if (m_ended || !m_reply)
            co_return std::nullopt;
        QNetworkReply *reply = m_reply.data();
        if (reply->bytesAvailable() > 0) {
            QByteArray piece = reply->readAll();
            m_received += piece.size();
            co_return piece;
        }
        if (reply->isFinished()) {
            // Set before the throws below, so a call after a failure returns nullopt and does not
            // report the error again.
            m_ended = true;
            if (reply->error() != QNetworkReply::NoError && isTransportFailure(reply))
                throw errorFor(reply);
            if (truncated(reply, m_received))
                throw truncatedError();
            co_return std::nullopt;
        }
        SignalAwaiter more(
            reply, [reply] { return reply->bytesAvailable() > 0 || reply->isFinished(); }, &QIODevice::readyRead,
            &QNetworkReply::finished);
        co_await more;
    }
}

// Gathers pieces in m_pending until they hold a newline. From "ab\r\ncd" it returns "ab" and keeps
// "cd"; a further "e\n" then gives "cde". An empty line comes back as an empty array, distinct
// from nullopt at the end. next() does not look at m_pending, so mixing the two calls would take
// bytes out of order.
QCoro::Task<std::optional<QByteArray>> ByteStream::nextLine()
{
    while (true) {
        const qsizetype newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            co_return line;
        }
        std::optional<QByteArray> chunk = co_await next();
        if (!chunk) {
            if (m_pending.isEmpty())
                co_return std::nullopt;
            // Emptying m_pending along with taking the last line makes the following call return
            // nullopt.
            QByteArray line = std::exchange(m_pending, {});
            if (line.endsWith('\r'))
                line.chop(1);
            co_return line;
        }
        m_pending += *chunk;
    }
}

Session Session::live(QNetworkAccessManager *manager)
{
    // The closures hold a guarded pointer, so a session may outlive its manager; its operations
    // then use the calling thread's.
    QPointer<QNetworkAccessManager> m(manager);
    return Session{
        [m](Request r) { return liveData(m, std::move(r)); },
        [m](Request r, QString file) { return liveUpload(m, std::move(r), std::move(file)); },
        [m](Request r, DownloadOptions o) { return liveDownload(m, std::move(r), std::move(o)); },
        [m](Request r) { return liveBytes(m, std::move(r)); },
    };
}

// Returns a copy made under the lock, so a caller's session stays usable after its binding ends.
// Bindings apply to the whole process and not just to the thread that made them. The live session
// stores no manager, so the choice is made in the thread of each request.
Session session()
{
    {
        QMutexLocker lock(&bindingsMutex());
        if (!bindings().empty())
            return bindings().back().session;
    }
    static const Session live = Session::live();
    return live;
}

ScopedSession::ScopedSession(Session session)
{
    static quint64 nextId = 0;
    QMutexLocker lock(&bindingsMutex());
    m_id = ++nextId;
    bindings().push_back({m_id, std::move(session)});
}

ScopedSession::~ScopedSession()
{
    QMutexLocker lock(&bindingsMutex());
    auto &stack = bindings();
    // Searched by id because scopes may end out of order: with 1 and 2 bound, ending 1 first
    // leaves 2 in force.
    for (auto it = stack.begin(); it != stack.end(); ++it)
        if (it->id == m_id) {
            stack.erase(it);
            break;
        }
}

QCoro::Task<DataResult> fetch(QUrl url, FetchLimits limits)
{
    // Kept in this frame so that the session's functions outlive the awaited operation, even if
    // the binding ends meanwhile.
    const Session current = session();
    Request request;
    request.url = std::move(url);
    request.timeout = limits.timeout;
    request.deadline = limits.deadline;
    request.maxBodyBytes = limits.maxBodyBytes;
    co_return co_await current.data(std::move(request));
}

// Judges the text of the host alone, without a name lookup. Brackets and one trailing dot are
// removed first, so "[::1]" is tested as the loopback address ::1 and "nas." as the single label
// "nas".
bool allowsPlainHttp(const QString &host)
{
    QString bare = host.toLower();
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    if (bare.isEmpty())
        return false;
    const QHostAddress address(bare);
    // Not an address literal, so the name rules decide: "nas" and "printer.local" pass,
    // "models.example.com" does not.
    if (address.isNull())
        return !bare.contains(QLatin1Char('.')) || bare.endsWith(QLatin1String(".local"));
    if (address.isLoopback() || address.isLinkLocal())
        return true;
    static const QList<QPair<QHostAddress, int>> privateNetworks = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),
    };
    return std::any_of(privateNetworks.cbegin(), privateNetworks.cend(),
                       [&](const QPair<QHostAddress, int> &subnet) { return address.isInSubnet(subnet); });
}

} // namespace sonavra::Net
