#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Redact.h"
#include "platform/crash/CrashReporter.h"
#include "support/TempDir.h"

#include <QDir>
#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

struct Captured
{
    QtMsgType type;
    QString category;
    QString text;
};

QList<Captured> *g_captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_captured)
        g_captured->append({type, QString::fromUtf8(context.category), text});
}

class SampleError : public Error
{
public:
    QString domain() const override { return "SampleError"; }
    qint64 code() const override { return 3; }
    QString localizedDescription() const override { return "The sample failed."; }
};

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_captured = &lines;
        previous = qInstallMessageHandler(capture);
        crash::CrashReporter::shared().start(dirs.path() + "/reports");
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        g_captured = nullptr;
        crash::CrashReporter::shared().stop();
        QLoggingCategory::setFilterRules(QString());
    }
    QList<crash::Event> reports() const
    {
        QList<crash::Event> events;
        const QDir dir(dirs.path() + "/reports");
        for (const QString &name : dir.entryList({"*.json"}, QDir::Files, QDir::Name))
            if (auto event = crash::CrashReporter::readReport(dir.filePath(name)))
                events.append(*event);
        return events;
    }

    test::IsolatedDirs dirs;
    QList<Captured> lines;
    QtMessageHandler previous = nullptr;
};

TEST_F(LogTest, InfoWritesOneLineWithAppNameModulePathAndLine)
{
    const int line = __LINE__ + 1;
    Log::info("Loaded 3 modes");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtInfoMsg);
    EXPECT_EQ(lines[0].category, "com.Corvane.sonavra-ios.app");
    EXPECT_EQ(lines[0].text, QString("[Sonavra][foundation/Log_test.cpp:%1] Loaded 3 modes").arg(line));
    EXPECT_TRUE(reports().isEmpty()) << "info is not an error report";
}

TEST_F(LogTest, ErrorLevelIsCriticalAndNotReported)
{
    Log::error("Queue stalled");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtCriticalMsg);
    EXPECT_TRUE(lines[0].text.endsWith("] Queue stalled"));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LogTest, WriteWithoutErrorReportsAMessageEventWithTwoPartFingerprint)
{
    const int line = __LINE__ + 1;
    Log::write("Could not create directory: models");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text,
              QString("[Sonavra][foundation/Log_test.cpp:%1] Could not create directory: models").arg(line));

    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    const crash::Event &e = events[0];
    EXPECT_EQ(e.message, "Could not create directory: models");
    EXPECT_FALSE(e.error.has_value());
    EXPECT_EQ(e.level, crash::Level::Error);
    ASSERT_EQ(e.fingerprint.size(), 2);
    EXPECT_EQ(e.fingerprint[0], "foundation/Log_test.cpp");
    EXPECT_TRUE(e.fingerprint[1].contains("TestBody")) << e.fingerprint[1].toStdString();
    const auto metadata = e.contexts.value("Log Metadata");
    EXPECT_EQ(metadata.value("message"), "Could not create directory: models");
    EXPECT_EQ(metadata.value("source"), QString("foundation/Log_test.cpp:%1").arg(line));
    EXPECT_EQ(metadata.value("function"), e.fingerprint[1]);
    EXPECT_FALSE(metadata.contains("error"));
}

TEST_F(LogTest, WriteWithErrorAppendsDescriptionAndReportsAnErrorEvent)
{
    Log::write("Prewarm failed after download: tiny", SampleError());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtCriticalMsg);
    EXPECT_TRUE(lines[0].text.endsWith("] Prewarm failed after download: tiny: The sample failed."));

    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    const crash::Event &e = events[0];
    ASSERT_TRUE(e.error.has_value());
    EXPECT_EQ(e.error->domain, "SampleError");
    EXPECT_EQ(e.error->code, 3);
    EXPECT_EQ(e.error->userInfo.value("debugDescription").toString(),
              "Prewarm failed after download: tiny: The sample failed.");
    ASSERT_EQ(e.fingerprint.size(), 3);
    EXPECT_EQ(e.fingerprint[0], "{{ default }}");
    EXPECT_EQ(e.contexts.value("Log Metadata").value("error"), "The sample failed.");
}

TEST_F(LogTest, ReportEventTextFollowsTheDescriptionShape)
{
    struct Case
    {
        QString description;
        QVariantMap userInfo;
        QString expected;
    };
    const QList<Case> cases{
        {"Error Domain=NSURLErrorDomain Code=-1001", {}, "Fetch failed"},
        {"timed out", {}, "Fetch failed: timed out"},
        {"timed out", {{"debugDescription", "socket 12"}}, "Fetch failed: timed out: socket 12"},
        {"timed out", {{"debugDescription", 5}}, "Fetch failed: timed out"},
    };
    for (const Case &c : cases) {
        crash::CrashReporter::shared().start(dirs.path() + "/reports-" + QString::number(&c - cases.data()));
        LogError error{"Net", 7, c.description, c.userInfo};
        Log::report("Fetch failed", error, "services/X.cpp", 9, "f()");
        const QDir dir(crash::CrashReporter::shared().folder());
        const auto names = dir.entryList({"*.json"}, QDir::Files);
        ASSERT_EQ(names.size(), 1);
        const auto event = crash::CrashReporter::readReport(dir.filePath(names[0]));
        ASSERT_TRUE(event && event->error);
        EXPECT_EQ(event->error->userInfo.value("debugDescription").toString(), c.expected)
            << c.description.toStdString();
    }
}

TEST_F(LogTest, DisabledErrorLevelStillReportsButFormatsNothing)
{
    QLoggingCategory::setFilterRules("com.Corvane.sonavra-ios.app.critical=false\n"
                                     "com.Corvane.sonavra-ios.app.info=false");
    Log::write("Hidden failure");
    Log::error("Hidden error");
    Log::info("Hidden info");
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(LogTest, SecretsNeverReachTheLineOrTheReport)
{
    Log::write("Request failed: Authorization: Bearer sk-abcdefghijklmnopqrstuv",
               LogError::fromText("GET https://api.example.test/v1?key=AIzaSecret123&lang=en"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].text.contains("abcdefghijklmnop"));
    EXPECT_FALSE(lines[0].text.contains("AIzaSecret123"));
    EXPECT_TRUE(lines[0].text.contains("lang=en"));

    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    const QString all = events[0].error->userInfo.value("debugDescription").toString()
                        + events[0].contexts.value("Log Metadata").value("message")
                        + events[0].contexts.value("Log Metadata").value("error");
    EXPECT_FALSE(all.contains("abcdefghijklmnop"));
    EXPECT_FALSE(all.contains("AIzaSecret123"));
}

TEST_F(LogTest, SensitivePartsStayOutOfReportsAndReleaseLines)
{
    Log::write("Paste failed for " + Log::sensitive("dear diary, my password is swordfish") + " in Notes",
               LogError::fromText("target gone: " + Log::sensitive("swordfish")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].text.endsWith("] Paste failed for <private> in Notes: target gone: <private>"))
        << lines[0].text.toStdString();
    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].error->userInfo.value("debugDescription").toString(),
              "Paste failed for <private> in Notes: target gone: <private>");
    EXPECT_EQ(events[0].contexts.value("Log Metadata").value("message"), "Paste failed for <private> in Notes");
    EXPECT_EQ(events[0].contexts.value("Log Metadata").value("error"), "target gone: <private>");
    EXPECT_EQ(Log::resolveSensitive("a " + Log::sensitive("b") + " c", true), "a b c");
}

TEST_F(LogTest, ReportsNameNoPathButKeepLinks)
{
    Log::write("Could not read /home/ann/Music/shared_audio_2F6A_memo to Bob.m4a",
               LogError::fromText(
                   "open(/home/ann/.local/share/sonavra/x.wav): No such file; see https://example.test/help/x"));
    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    const QString all = events[0].error->userInfo.value("debugDescription").toString()
                        + events[0].contexts.value("Log Metadata").value("message")
                        + events[0].contexts.value("Log Metadata").value("error");
    EXPECT_FALSE(all.contains("/home/ann")) << all.toStdString();
    EXPECT_FALSE(all.contains("memo to Bob")) << all.toStdString();
    EXPECT_TRUE(all.contains("Could not read <path>")) << all.toStdString();
    EXPECT_TRUE(all.contains("https://example.test/help/x")) << all.toStdString();
}

TEST(Redaction, PathsGoAndTheRestStays)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Could not open /home/ann/memo 1.wav: gone", "Could not open <path>: gone"},
        {"\"/tmp/a/b.wav\" is missing", "\"<path>\" is missing"},
        {"GET https://api.example.test/v1/models failed", "GET https://api.example.test/v1/models failed"},
        {"relative/path and /single stay", "relative/path and /single stay"},
        {"No space left on device", "No space left on device"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(redactPaths(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(LogTest, LongMessagesAreCutInReportsButNotInTheLog)
{
    const QString transcript(5000, QChar('w'));
    Log::write("Delivery failed: " + transcript);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].text.contains(transcript));
    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    EXPECT_LT(events[0].message.size(), 1100);
}

TEST_F(LogTest, BreadcrumbsRideAlongAndReportsAreOwnerOnly)
{
    crash::CrashReporter::shared().addBreadcrumb("recorder", "started");
    Log::write("Take failed");
    const auto events = reports();
    ASSERT_EQ(events.size(), 1);
    ASSERT_EQ(events[0].breadcrumbs.size(), 1);
    EXPECT_EQ(events[0].breadcrumbs[0].message, "started");

    const QString folder = dirs.path() + "/reports";
    EXPECT_EQ(test::unixMode(folder), 0700);
    const auto names = QDir(folder).entryList({"*.json"}, QDir::Files);
    EXPECT_EQ(test::unixMode(folder + "/" + names[0]), 0600);
}

TEST_F(LogTest, ReportFolderKeepsOnlyTheNewestReports)
{
    for (int i = 0; i < crash::CrashReporter::kMaxReports + 5; ++i)
        crash::CrashReporter::shared().captureMessage(QString::number(i));
    EXPECT_EQ(reports().size(), crash::CrashReporter::kMaxReports);
}

TEST(LogPaths, ModuleRelativePathKeepsFolderAndFile)
{
    EXPECT_EQ(Log::moduleRelativePath("/src/sonavra_ios/foundation/Disk.cpp"), "foundation/Disk.cpp");
    EXPECT_EQ(Log::moduleRelativePath("recording/Recorder.cpp"), "recording/Recorder.cpp");
    EXPECT_EQ(Log::moduleRelativePath("Recorder.cpp"), "Recorder.cpp");
}

TEST(Redaction, CredentialsAreReplacedAndTheRestIsKept)
{
    struct Case
    {
        QString input;
        QString secret;
        QString kept;
    };
    const QList<Case> cases{
        {"Authorization: Bearer eyJhbGciOi.J9abc", "eyJhbGciOi", "Authorization: "},
        {"authorization=Basic dXNlcjpwYXNz", "dXNlcjpwYXNz", "authorization="},
        {"x-api-key: 0123456789abcdef", "0123456789abcdef", "x-api-key: "},
        {"https://h.test/v1/models?key=AIzaSyX123&alt=sse", "AIzaSyX123", "alt=sse"},
        {"wss://h.test/listen?token=tok_123456&model=nova", "tok_123456", "model=nova"},
        {"https://user:hunter2@h.test/path", "hunter2", "https://user:"},
        {"{\"api_key\": \"abcd1234\"}", "abcd1234", "\"api_key\": "},
        {"key sk-proj-ABCDEFGHIJKLMNOPQRST in text", "ABCDEFGHIJKLMNOP", "in text"},
    };
    for (const Case &c : cases) {
        const QString out = redactSecrets(c.input);
        EXPECT_FALSE(out.contains(c.secret)) << out.toStdString();
        EXPECT_TRUE(out.contains(c.kept)) << out.toStdString();
        EXPECT_TRUE(out.contains(kRedacted)) << out.toStdString();
    }
    EXPECT_EQ(redactSecrets("Loaded 12 models from disk"), "Loaded 12 models from disk");
}

TEST(Redaction, UrlsAndHeaders)
{
    const QString url = redactedUrl(QUrl("https://me:pw@h.test/a?api_key=s3cret&page=2"));
    EXPECT_FALSE(url.contains("s3cret"));
    EXPECT_FALSE(url.contains(":pw@"));
    EXPECT_TRUE(url.contains("page=2"));
    EXPECT_TRUE(isSecretHeader("AUTHORIZATION"));
    EXPECT_FALSE(isSecretHeader("Content-Type"));
    EXPECT_EQ(describeHeader("X-Api-Key", "abc"), "X-Api-Key: <redacted>");
    EXPECT_EQ(describeHeader("Accept", "text/event-stream"), "Accept: text/event-stream");
}

} // namespace
