/*
 * Sends a small archive through ReportUpload::uploadReport and checks both what goes over the wire
 * and how failures come back. A local HttpPeer plays the server for the status codes, while a
 * replaced Net session supplies an answer that has no HTTP status. Failures arrive as
 * ReportUploadError, whose kind tells a refused address from a failed upload and whose status
 * keeps the server's code.
 */
#include "shell/app/ReportUpload.h"

#include "foundation/Net.h"
#include "support/Await.h"
#include "support/HttpPeer.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::HttpPeer;

namespace {

// Writes 4 + 18 = 22 bytes. The file is closed, and so flushed, when the QFile goes out of scope,
// before an upload reads it.
QString zipFile(const sonavra::test::IsolatedDirs &dirs)
{
    const QString path = dirs.path() + "/report.zip";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    return path;
}

} // namespace

TEST(ReportUploadTest, PostsTheArchiveAndAcceptsOnlyStatus200)
{
    sonavra::test::IsolatedDirs dirs;
    const QString path = zipFile(dirs);
    HttpPeer peer;
    struct Case
    {
        int status;
        bool ok;
    };
    // 201 and 204 are successes in HTTP but count as failures here; only 200 confirms the upload.
    for (const Case c : {Case{200, true}, Case{201, false}, Case{204, false}, Case{500, false}}) {
        // The answer has to be queued before the upload asks for it, one for each round. A 204
        // carries no body.
        peer.enqueue("/upload-report",
                     HttpPeer::Response::text(c.status, c.status == 204 ? QByteArray() : QByteArray("whatever")));
        const QString endpoint = peer.url("/upload-report").toString();
        try {
            sonavra::test::await(ReportUpload::uploadReport(path, endpoint));
            EXPECT_TRUE(c.ok) << c.status;
        } catch (const ReportUploadError &error) {
            EXPECT_FALSE(c.ok) << c.status;
            EXPECT_EQ(error.kind(), ReportUploadError::Kind::uploadFailed);
            EXPECT_EQ(error.status(), c.status);
        }
    }
    // The peer keeps the requests of all rounds; the first stands for them, since each round sends
    // the same file to the same path.
    const HttpPeer::Request first = peer.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/upload-report");
    EXPECT_EQ(first.header("content-type"), "application/zip");
    EXPECT_TRUE(first.header("authorization").isEmpty());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The body is the bare bytes of the file, without a multipart wrapper.
    EXPECT_EQ(first.body, file.readAll());
    EXPECT_TRUE(QFile::exists(path)); // left for the caller
}

TEST(ReportUploadTest, RefusesAddressesThatAreInvalidOrInClear)
{
    sonavra::test::IsolatedDirs dirs;
    const QString path = zipFile(dirs);
    struct Case
    {
        const char *endpoint;
        ReportUploadError::Kind kind;
    };
    // The ftp address points at the local machine and is still refused, so the exception for local
    // hosts covers http only.
    const Case cases[] = {
        {"not a url at all", ReportUploadError::Kind::invalidURL},
        {"http://example.com/upload-report", ReportUploadError::Kind::insecureURL},
        {"ftp://127.0.0.1/upload-report", ReportUploadError::Kind::insecureURL},
    };
    for (const Case &c : cases) {
        try {
            sonavra::test::await(ReportUpload::uploadReport(path, QString::fromUtf8(c.endpoint)));
            // Reached only when nothing was thrown; ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << c.endpoint;
        } catch (const ReportUploadError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.endpoint;
        }
    }
    EXPECT_TRUE(ReportUpload::isAllowedEndpoint(QUrl("https://api.example.com/upload-report")));
    EXPECT_TRUE(ReportUpload::isAllowedEndpoint(QUrl("http://[::1]:8080/x")));
    EXPECT_TRUE(ReportUpload::isAllowedEndpoint(QUrl("http://localhost/x")));
}

TEST(ReportUploadTest, NonHttpAnswerIsAFailureWithMinusOne)
{
    sonavra::test::IsolatedDirs dirs;
    const QString path = zipFile(dirs);
    // Copies the current session and replaces only its upload. The https address passes the
    // endpoint check, so the made-up status -1 is what produces the error.
    Net::Session session = Net::session();
    session.upload = [](Net::Request, QString) -> QCoro::Task<Net::DataResult> {
        co_return Net::DataResult{{}, -1, {}};
    };
    Net::ScopedSession scoped(session);
    try {
        sonavra::test::await(ReportUpload::uploadReport(path, "https://api.example.com/upload-report"));
        FAIL() << "no error";
    } catch (const ReportUploadError &error) {
        EXPECT_EQ(error.status(), -1);
    }
}
