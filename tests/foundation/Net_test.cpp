/*
 * Runs the network session against an HTTP peer inside the test process, so that each way a
 * request can end is produced on purpose: a full answer, a stall, a cut, a cancel or a body over
 * the cap. A test first registers a response for a path, then blocks in run() or failureOf() while
 * the event loop serves both sides, and last compares the result with what the peer recorded. HTTP
 * error statuses come back as results, whereas a failed transfer throws a NetError whose kind is
 * checked. The later tests cover Net::fetch, which goes through whichever session is bound at the
 * time, and the rule for hosts that may be reached without TLS.
 */
#include "foundation/Net.h"
#include "support/Await.h"
#include "support/HttpPeer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace std::chrono_literals;
using test::HttpPeer;

namespace {

// Blocks until the task is done and hands back its value. An exception from the task comes out
// here, which failureOf relies on. The task is moved because a QCoro task cannot be copied.
template <typename T>
T run(QCoro::Task<T> task)
{
    return test::await(std::move(task));
}

// The time-out limits silence on the connection, not the length of the whole transfer, so a slow
// body may take longer than the value given here.
Net::Request requestTo(const QUrl &url, std::chrono::milliseconds timeout = 5s)
{
    Net::Request r;
    r.url = url;
    r.timeout = timeout;
    return r;
}

// Runs the task and gives the kind of NetError it threw, nullopt when it did not throw.
template <typename T>
std::optional<Net::NetError::Kind> failureOf(QCoro::Task<T> task)
{
    // Only NetError is turned into a value; an exception of another type passes through and fails
    // the test. The value of a task that succeeds is dropped.
    try {
        run(std::move(task));
    } catch (const Net::NetError &e) {
        return e.kind();
    }
    return std::nullopt;
}

// Each test gets a new fixture, so the peer's request list starts empty and can be checked by
// index. Members are destroyed in reverse order: the session goes before the peer it talks to.
class NetTest : public testing::Test
{
protected:
    test::IsolatedDirs dirs;
    HttpPeer peer;
    Net::Session live = Net::Session::live();
};

TEST_F(NetTest, DataSendsTheRequestAsBuiltAndReturnsBodyAndStatus)
{
    peer.on("/v1/chat", HttpPeer::Response::json(200, R"({"ok":true})").withHeader("X-Request-Id", "r1"));
    Net::Request r = requestTo(peer.url("/v1/chat?stream=false"));
    r.method = "POST";
    r.body = R"({"q":1})";
    r.setHeader("Content-Type", "application/json");
    r.setHeader("Authorization", "Bearer t");

    const Net::DataResult result = run(live.data(r));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, R"({"ok":true})");
    // The peer sent X-Request-Id; the lookup finds it whatever the case of the letters.
    EXPECT_EQ(result.header("x-request-id"), "r1");

    ASSERT_EQ(peer.requests().size(), 1);
    const auto &seen = peer.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/chat?stream=false");
    EXPECT_EQ(seen.body, R"({"q":1})");
    EXPECT_EQ(seen.header("authorization"), "Bearer t");
}

TEST_F(NetTest, HttpErrorStatusesReturnNormallyWithTheirBody)
{
    // A caller has to look at the status itself, since even a 500 does not throw and its body
    // stays readable.
    for (int status : {400, 401, 404, 429, 500, 503}) {
        peer.enqueue("/e", HttpPeer::Response::json(status, R"({"error":"nope"})"));
        const auto result = run(live.data(requestTo(peer.url("/e"))));
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.body, R"({"error":"nope"})");
    }
}

TEST_F(NetTest, CompressedBodiesShorterThanTheirLengthAreWhole)
{
    // gzip of "{}": 22 bytes on the wire for 2 bytes of body.
    const QByteArray gz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\xae\x05\x00\x43\xbf\xa6\xa3\x02\x00\x00\x00", 22);
    peer.on("/gz", HttpPeer::Response::json(200, gz).withHeader("Content-Encoding", "gzip"));
    const auto result = run(live.data(requestTo(peer.url("/gz"))));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "{}");
}

TEST_F(NetTest, NonHttpUrlGivesMinusOne)
{
    const QString path = dirs.path() + "/local.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local bytes");
    file.close();
    const auto result = run(live.data(requestTo(QUrl::fromLocalFile(path))));
    // A file URL has no HTTP status, so -1 stands in for it while the body is delivered as usual.
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.body, "local bytes");
}

TEST_F(NetTest, TransportFailuresThrow)
{
    peer.on("/stall", HttpPeer::Response::stall());
    peer.on("/head-only", HttpPeer::Response::stallAfterHead(QByteArray(100, 'x')));
    peer.on("/cut", HttpPeer::Response::dropMidBody(QByteArray(4000, 'x')));
    using K = Net::NetError::Kind;

    // The same limit applies before the head has come and, in the next line, after the head while
    // the body is awaited.
    EXPECT_EQ(failureOf(live.data(requestTo(peer.url("/stall"), 150ms))), K::timedOut);
    EXPECT_EQ(failureOf(live.data(requestTo(peer.url("/head-only"), 150ms))), K::timedOut);
    EXPECT_EQ(failureOf(live.data(requestTo(peer.url("/cut")))), K::connectionLost);

    // Listening on port 0 lets the system pick a free port. Once the server is closed nothing
    // listens there, so the connection is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(failureOf(live.data(requestTo(QUrl(QString("http://127.0.0.1:%1/").arg(port))))), K::cannotConnect);
}

TEST_F(NetTest, SlowButSteadyBodyIsNotATimeout)
{
    // 100 steps 5 ms apart: the whole transfer outlasts the 300 ms idle time-out.
    peer.on("/slow", HttpPeer::Response::trickle(QByteArray(400, 'a'), 4, 5));
    // Arriving data restarts the time-out: the gaps are 5 ms, far below 300 ms, though the total
    // is about 500 ms.
    const auto result = run(live.data(requestTo(peer.url("/slow"), 300ms)));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, QByteArray(400, 'a'));
}

TEST_F(NetTest, CancelAbortsARequestInFlight)
{
    peer.on("/stall", HttpPeer::Response::stall());
    Net::Request r = requestTo(peer.url("/stall"));
    // The timer fires only when run() spins the event loop, which is after the request was
    // started. Waiting for the peer to see it makes this a cancel in flight and not an early one.
    QTimer::singleShot(0, &peer, [&] {
        if (peer.waitForRequests(1))
            r.cancel.cancel();
    });
    EXPECT_EQ(failureOf(live.data(r)), Net::NetError::Kind::cancelled);

    // A request cancelled before it starts fails with the same kind, so callers need no separate
    // case for it.
    Net::Request early = requestTo(peer.url("/stall"));
    early.cancel.cancel();
    EXPECT_EQ(failureOf(live.data(early)), Net::NetError::Kind::cancelled);
}

// At exit the network manager takes its replies with it while requests still wait on them.
TEST_F(NetTest, ARequestWhoseManagerGoesEndsAsCancelled)
{
    peer.on("/stall", HttpPeer::Response::stall());
    // The peer keeps requests from earlier rounds, so each round waits for the running total: 1,
    // then 2, then 3.
    int asked = 0;
    for (const char *kind : {"data", "download", "bytes"}) {
        SCOPED_TRACE(kind);
        ++asked;
        // Made on the heap so that the timer can delete it while the session still waits on one of
        // its replies. The path never answers, so without handling of the lost reply the request
        // would end as timedOut at best.
        auto *manager = new QNetworkAccessManager;
        Net::Session session = Net::Session::live(manager);
        QTimer::singleShot(0, &peer, [&] {
            if (peer.waitForRequests(asked))
                delete manager;
        });
        const Net::Request request = requestTo(peer.url("/stall"));
        const std::string which = kind;
        if (which == "data")
            EXPECT_EQ(failureOf(session.data(request)), Net::NetError::Kind::cancelled);
        else if (which == "download")
            EXPECT_EQ(failureOf(session.download(request, {})), Net::NetError::Kind::cancelled);
        else
            EXPECT_EQ(failureOf(session.bytes(request)), Net::NetError::Kind::cancelled);
    }
}

TEST_F(NetTest, UploadSendsTheFileAsTheBody)
{
    peer.on("/upload", HttpPeer::Response::json(201, "{}"));
    const QString path = dirs.path() + "/audio.ogg";
    QByteArray bytes;
    // A pattern of period 251 does not line up with buffers of a power-of-two size, so blocks sent
    // twice or in the wrong order would change the bytes.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 251));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the content to disk before upload() opens the file by its path.
    file.close();

    Net::Request r = requestTo(peer.url("/upload"));
    r.method = "PUT";
    r.setHeader("Content-Type", "audio/ogg");
    const auto result = run(live.upload(r, path));
    EXPECT_EQ(result.status, 201);
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].method, "PUT");
    EXPECT_EQ(peer.requests()[0].body, bytes);

    // A file that cannot be opened has its own kind, which keeps it apart from network failures.
    EXPECT_EQ(failureOf(live.upload(r, dirs.path() + "/missing.ogg")), Net::NetError::Kind::fileUnreadable);
}

TEST_F(NetTest, DownloadWritesATemporaryFileAndReportsProgress)
{
    QByteArray bytes(300000, 'm');
    bytes[0] = 'Z';
    peer.on("/bundle.zip", HttpPeer::Response::text(200, bytes, "application/zip"));
    QList<QPair<qint64, qint64>> progress;
    Net::DownloadOptions options;
    options.folder = dirs.path();
    options.progress = [&](qint64 received, qint64 total) { progress.append({received, total}); };

    const auto result = run(live.download(requestTo(peer.url("/bundle.zip")), options));
    EXPECT_EQ(result.status, 200);
    // The result carries a path, and the file is still there after the task has ended. Removing or
    // moving it is left to the caller; here it goes with the test's folder.
    EXPECT_TRUE(result.file.startsWith(dirs.path() + "/"));
    QFile file(result.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    ASSERT_FALSE(progress.isEmpty());
    // The last report must have received equal to total. Earlier ones may repeat a value but never
    // go back, hence GE and not GT below.
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>(300000, 300000)));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].first, progress[i - 1].first);
}

TEST_F(NetTest, CancelledOrBrokenDownloadLeavesNoFile)
{
    peer.on("/stuck", HttpPeer::Response::stallAfterHead(QByteArray(5000, 'x')));
    peer.on("/cut", HttpPeer::Response::dropMidBody(QByteArray(200000, 'x')));
    // A folder of its own, so that the final check for emptiness sees nothing but what the two
    // downloads left.
    const QString folder = dirs.path() + "/downloads";
    QDir().mkpath(folder);
    Net::DownloadOptions options;
    options.folder = folder;

    Net::Request r = requestTo(peer.url("/stuck"));
    options.progress = [&](qint64, qint64) {};
    QTimer::singleShot(0, &peer, [&] {
        if (peer.waitForRequests(1))
            r.cancel.cancel();
    });
    EXPECT_EQ(failureOf(live.download(r, options)), Net::NetError::Kind::cancelled);
    EXPECT_EQ(failureOf(live.download(requestTo(peer.url("/cut")), options)), Net::NetError::Kind::connectionLost);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(NetTest, BytesKnowsTheStatusBeforeTheBodyAndYieldsItAsItArrives)
{
    peer.on("/sse", HttpPeer::Response::stream());
    // run() returns although the peer has sent no body yet and the stream is still open, so a
    // caller can act on the status first.
    const Net::BytesResult result = run(live.bytes(requestTo(peer.url("/sse"))));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(peer.openStreams(), 1);

    peer.push("data: one\n\n");
    // Each piece is read before the next is pushed; otherwise two pushes could arrive together as
    // one piece.
    EXPECT_EQ(run(result.stream->next()), QByteArray("data: one\n\n"));
    peer.push("data: two\n\n");
    EXPECT_EQ(run(result.stream->next()), QByteArray("data: two\n\n"));
    peer.endStreams();
    // An empty optional marks the regular end of the stream, in contrast to a broken one, which
    // throws.
    EXPECT_EQ(run(result.stream->next()), std::nullopt);
}

TEST_F(NetTest, BytesReadsLinesAcrossChunks)
{
    // The first line is spread over two chunks and the last line break comes in a third. Both CRLF
    // and LF end a line and are removed. Blank lines are kept, since they separate events, but
    // nothing is added after the final LF: four line endings give four lines.
    peer.on("/sse", HttpPeer::Response::chunked({"data: {\"a\"", ":1}\r\n\r\ndata: [DONE]", "\n\n"}));
    const auto result = run(live.bytes(requestTo(peer.url("/sse"))));
    QList<QByteArray> lines;
    while (auto line = run(result.stream->nextLine()))
        lines.append(*line);
    EXPECT_EQ(lines, (QList<QByteArray>{"data: {\"a\":1}", "", "data: [DONE]", ""}));
}

TEST_F(NetTest, BytesStreamBrokenMidwayThrows)
{
    peer.on("/cut", HttpPeer::Response::dropMidBody(QByteArray(3000, 'c')));
    const auto cut = run(live.bytes(requestTo(peer.url("/cut"))));
    EXPECT_EQ(cut.status, 200);
    qint64 received = 0;
    // The captures live in the lambda object and not in the coroutine, so the lambda must outlive
    // the task. Keeping it in a named variable ensures that.
    const auto drain = [&]() -> QCoro::Task<void> {
        while (auto piece = co_await cut.stream->next())
            received += piece->size();
    };
    EXPECT_EQ(failureOf(drain()), Net::NetError::Kind::connectionLost);
    // The half of the 3000 bytes that arrived before the cut is handed out first; only then does
    // next() throw.
    EXPECT_EQ(received, 1500);

    // A chunked stream cut between chunks ends, one way or the other, and never hangs.
    peer.on("/sse", HttpPeer::Response::stream());
    const auto result = run(live.bytes(requestTo(peer.url("/sse"))));
    peer.push("data: partial\n\n");
    EXPECT_EQ(run(result.stream->next()), QByteArray("data: partial\n\n"));
    peer.dropStreams();
    const auto end = failureOf(result.stream->next());
    EXPECT_TRUE(!end || *end == Net::NetError::Kind::connectionLost);

    // An error status opens a readable stream as well, so the server's message can be collected
    // piece by piece.
    const auto notFound = run(live.bytes(requestTo(peer.url("/nothing"))));
    EXPECT_EQ(notFound.status, 404);
    QByteArray body;
    while (auto piece = run(notFound.stream->next()))
        body += *piece;
    EXPECT_EQ(body, "no route for /nothing");
}

TEST_F(NetTest, FetchIsAPlainGetThroughTheCurrentSession)
{
    peer.on("/regions", HttpPeer::Response::json(200, "[\"eu\"]"));
    // No session is bound here, so the live one is used.
    const auto result = run(Net::fetch(peer.url("/regions")));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "[\"eu\"]");
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].method, "GET");
    EXPECT_TRUE(peer.requests()[0].header("authorization").isEmpty());
    EXPECT_EQ(Net::kDefaultTimeout, 60s);
}

TEST_F(NetTest, AFetchFromAHostThatTricklesEndsAtItsDeadline)
{
    // A byte every 20 ms keeps the idle time-out from ever firing; the body would take 20 minutes.
    peer.on("/drip", HttpPeer::Response::trickle(QByteArray(60000, 'a'), 1, 20));
    // The limits are, in order, the idle time-out, the deadline for the whole fetch and the cap in
    // bytes. At one byte per 20 ms about 75 of the 60000 bytes arrive before 1500 ms are over.
    // Both time limits report timedOut.
    EXPECT_EQ(failureOf(Net::fetch(peer.url("/drip"), Net::FetchLimits{300ms, 1500ms, 1 << 20})),
              Net::NetError::Kind::timedOut);
    // A body that arrives within the deadline is whole.
    peer.on("/quick", HttpPeer::Response::trickle(QByteArray(40, 'b'), 4, 5));
    // Ten steps of 5 ms take about 50 ms, well within both limits.
    EXPECT_EQ(run(Net::fetch(peer.url("/quick"), Net::FetchLimits{300ms, 20s, 1 << 20})).body, QByteArray(40, 'b'));
}

TEST_F(NetTest, AFetchRefusesABodyLargerThanItsCap)
{
    constexpr qint64 cap = 256 * 1024;
    const QByteArray piece(64 * 1024, 'x');
    struct Case
    {
        const char *name;
        HttpPeer::Response response;
        std::optional<Net::NetError::Kind> failure;
    };
    // The cap itself is allowed: 262144 bytes pass and 262145 fail. In the chunked case four
    // pieces of 65536 bytes reach the cap exactly and the fifth exceeds it, so a body without an
    // announced length has to be counted as it arrives.
    const Case cases[] = {
        {"announced, one byte over", HttpPeer::Response::text(200, QByteArray(cap + 1, 'x')),
         Net::NetError::Kind::tooLarge},
        {"exactly the cap", HttpPeer::Response::text(200, QByteArray(cap, 'x')), std::nullopt},
        {"chunked, no length, growing past it",
         HttpPeer::Response::chunked(QList<QByteArray>(8, piece), 1, "text/plain"), Net::NetError::Kind::tooLarge},
        {"an endless stream", HttpPeer::Response::stream("text/plain"), Net::NetError::Kind::tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.on("/big", c.response);
        // Taken before the fetch starts, as requests from earlier rounds remain in the list.
        const int asked = int(peer.requests().size()) + 1;
        // Only the stream needs feeding from here. It is never ended, so the cap has to stop the
        // fetch; waiting for silence would give timedOut instead.
        if (c.response.mode == HttpPeer::Response::Mode::Stream)
            QTimer::singleShot(0, &peer, [&] {
                if (peer.waitForRequests(asked))
                    for (int i = 0; i < 8; ++i)
                        peer.push(piece);
            });
        EXPECT_EQ(failureOf(Net::fetch(peer.url("/big"), Net::FetchLimits{5s, 20s, cap})), c.failure);
    }
}

TEST_F(NetTest, BoundSessionsReplaceTheNetworkAndNest)
{
    QList<QUrl> seen;
    // Starts from a live session and replaces data alone, which is the call fetch makes. The
    // coroutine reads its captures from the lambda stored in the session, so the session has to
    // stay alive until the task is done; run() inside the scope sees to that.
    auto canned = [&seen](QByteArray body, int status) {
        Net::Session s = Net::Session::live();
        s.data = [&seen, body, status](Net::Request r) -> QCoro::Task<Net::DataResult> {
            seen.append(r.url);
            // A fetch without limits passes on the default time-out.
            EXPECT_EQ(r.timeout, 60s);
            co_return Net::DataResult{body, status, {}};
        };
        return s;
    };
    peer.on("/x", HttpPeer::Response::text(200, "live"));
    {
        Net::ScopedSession outer(canned("outer", 200));
        EXPECT_EQ(run(Net::fetch(peer.url("/x"))).body, "outer");
        {
            Net::ScopedSession inner(canned("inner", 418));
            const auto r = run(Net::fetch(peer.url("/x")));
            EXPECT_EQ(r.body, "inner");
            EXPECT_EQ(r.status, 418);
        }
        // Leaving the inner scope brings the outer session back, not the live one.
        EXPECT_EQ(run(Net::fetch(peer.url("/x"))).body, "outer");
    }
    // Two calls went to the outer session and one to the inner.
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(peer.requests().isEmpty()) << "a bound session never touches the network";
    EXPECT_EQ(run(Net::fetch(peer.url("/x"))).body, "live");
    EXPECT_EQ(peer.requests().size(), 1);
}

} // namespace

TEST(PlainHttp, AllowedToThisMachineAndTheLocalNetworkOnly)
{
    const struct
    {
        const char *host;
        bool allowed;
    } cases[] = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"[::1]", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.254", true},
        {"192.168.0.10", true},
        {"169.254.3.4", true},
        {"fd00::1", true},
        {"[fe80::1]", true},
        {"ollama", true},
        {"studio.local", true},
        {"STUDIO.LOCAL.", true},
        {"172.32.0.1", false},
        {"8.8.8.8", false},
        {"2001:db8::1", false},
        {"api.example.com", false},
        {"local.example.com", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Net::allowsPlainHttp(QString::fromLatin1(c.host)), c.allowed) << c.host;
}
