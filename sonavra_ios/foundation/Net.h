#pragma once

#include "foundation/Cancellation.h"
#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace sonavra::Net {

using Header = QPair<QByteArray, QByteArray>;
using Headers = QList<Header>;

inline constexpr std::chrono::milliseconds kDefaultTimeout{60000}; // ms, idle time without data

// A request the caller has built completely. The session adds no header and does not retry.
struct Request
{
    QUrl url;
    QByteArray method = "GET";
    Headers headers;
    QByteArray body;                                     // ignored by upload
    std::chrono::milliseconds timeout = kDefaultTimeout; // longest stretch without any transfer
    // Longest the whole request may take, head and body; none when zero. A peer that sends a
    // byte now and then never lets the idle time-out fire.
    std::chrono::milliseconds deadline{0};
    // Most body bytes the data and upload operations keep in memory; a longer body fails the
    // request (announced or as it arrives). None when negative.
    qint64 maxBodyBytes = -1;
    CancelToken cancel; // cancel() aborts the request in flight

    void setHeader(const QByteArray &name, const QByteArray &value);
};

// The status is the HTTP status code, or -1 when the response is not HTTP (a file URL).
struct DataResult
{
    QByteArray body;
    int status = -1;
    Headers headers;                                 // response headers, names as sent
    QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
};

struct DownloadResult
{
    QString file; // a temporary file the caller moves or removes
    int status = -1;
    Headers headers;
};

struct DownloadOptions
{
    QString folder; // where the temporary file goes; QDir::tempPath() when empty
    std::function<void(qint64 received, qint64 total)> progress; // bytes; total -1 when unknown
};

// Transport failures: no connection, time-out, cancellation, a connection lost mid-body.
// HTTP error statuses are not failures; they come back as results.
class NetError : public Error
{
public:
    enum class Kind { timedOut, cancelled, cannotConnect, connectionLost, fileUnreadable, tooLarge, other };

    NetError(Kind kind, QNetworkReply::NetworkError networkError, QString message);

    Kind kind() const { return m_kind; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }

    QString domain() const override { return QStringLiteral("Net"); }
    qint64 code() const override { return qint64(m_networkError); }
    QString localizedDescription() const override { return m_message; }

private:
    Kind m_kind;
    QNetworkReply::NetworkError m_networkError;
    QString m_message;
};

// A response body read as it arrives (streamed completions, server-sent events). The status and
// headers are known before the first byte. next() gives the next piece of the body, std::nullopt
// at its end, and throws NetError when the transfer fails (also when fewer bytes came than the
// Content-Length announced). A chunked body cut between two chunks may end like a complete one,
// so streaming protocols rely on their own end marker. Destroying the stream aborts it.
class ByteStream
{
public:
    explicit ByteStream(QNetworkReply *reply, CancelToken cancel = {});
    ~ByteStream();
    ByteStream(const ByteStream &) = delete;
    ByteStream &operator=(const ByteStream &) = delete;

    QCoro::Task<std::optional<QByteArray>> next();
    // The next line without its "\n" (and "\r"); the last unterminated line at the end; nullopt after.
    QCoro::Task<std::optional<QByteArray>> nextLine();

private:
    QPointer<QNetworkReply> m_reply;
    CancelToken m_cancel;
    QByteArray m_pending;
    qint64 m_received = 0; // bytes of the body handed out so far
    bool m_ended = false;
};

struct BytesResult
{
    std::shared_ptr<ByteStream> stream;
    int status = -1;
    Headers headers;
};

// The four operations every service client goes through. Tests bind their own with ScopedSession.
struct Session
{
    std::function<QCoro::Task<DataResult>(Request)> data;
    std::function<QCoro::Task<DataResult>(Request, QString file)> upload;
    std::function<QCoro::Task<DownloadResult>(Request, DownloadOptions)> download;
    std::function<QCoro::Task<BytesResult>(Request)> bytes;

    // Over the calling thread's QNetworkAccessManager (created on first use), or over manager.
    static Session live(QNetworkAccessManager *manager = nullptr);
};

// The session bound by the innermost live ScopedSession, else the live one. Every operation of
// the app reads it at the moment of the request.
Session session();

// Binds a session until the end of the scope; bindings nest.
class ScopedSession
{
public:
    explicit ScopedSession(Session session);
    ~ScopedSession();
    ScopedSession(const ScopedSession &) = delete;
    ScopedSession &operator=(const ScopedSession &) = delete;

private:
    quint64 m_id;
};

// The bounds of a plain GET: a fetch answers within `deadline` and holds no more than
// `maxBodyBytes` of body, whatever the host sends.
struct FetchLimits
{
    std::chrono::milliseconds timeout = kDefaultTimeout; // idle time without data
    std::chrono::milliseconds deadline{120000};
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

// A plain GET through the current session's data operation.
QCoro::Task<DataResult> fetch(QUrl url, FetchLimits limits = {});

// Whether plain http may carry a request to the host: this machine, the local network
// (RFC 1918, unique-local and link-local addresses) and single-label or ".local" names, which
// is where users run their own model servers. Anything else needs https.
bool allowsPlainHttp(const QString &host);

// The status of a finished or started reply: the HTTP status code, -1 when not HTTP.
int statusOf(const QNetworkReply *reply);

} // namespace sonavra::Net
