/*
 * Builds report archives from small recording folders in a temporary directory and reads them back
 * with unzip and Python, so the zip format is judged by programs other than the one that wrote it.
 * ReportTest supplies the folders and a clock that stands still, which makes archive names
 * predictable. Each call of service() gives a new ReportUploadService on the same temp folder and
 * clock, so what one report leaves for the next lies in that folder. The failure tests check both
 * the error code and that the temp folder is empty afterwards.
 */
#include "support/QtPrinters.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include "language-models/ReportUploadService.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Parent folders are made as needed. ASSERT_TRUE leaves just this helper when the open fails, and
// the calling test goes on. The file is closed on return, so its data can be read straight
// afterwards.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct ProcessResult
{
    int exitCode = -1;
    QString out;
};

// A crashed process gives -1, so a comparison with 0 fails. Both output streams are joined so that
// a failed check can print what the tool complained about.
ProcessResult run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The archive as Python's zipfile reads it: {name: content} as JSON.
QJsonObject readWithPython(const QString &archive)
{
    // Latin-1 maps each byte to one character. The length of a decoded entry is therefore its size
    // in bytes, and toLatin1() on this side gives the raw bytes back. A bad checksum trips the
    // assert, which shows as a nonzero exit code.
    const ProcessResult r = run("/usr/bin/python3",
                                {"-c",
                                 "import json,sys,zipfile\n"
                                 "z=zipfile.ZipFile(sys.argv[1])\n"
                                 "assert z.testzip() is None\n"
                                 "print(json.dumps({i.filename: z.read(i).decode('latin-1') for i in z.infolist()}))",
                                 archive});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

class ReportTest : public ::testing::Test
{
protected:
    // Has to stay above temp and recording: members are initialised in the order of declaration,
    // and both paths are built from it.
    test::IsolatedDirs dirs;
    QString temp = dirs.path() + "/tmp";
    QString recording = dirs.path() + "/recordings/2026-12-31_10-05-00";
    test::ManualClock clock;

    void SetUp() override
    {
        QDir().mkpath(temp);
        // This is 2026-12-31T10:05:00.123Z; the milliseconds are there to show up in the archive
        // name.
        clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1798711500123, Qt::UTC));
    }
    ReportUploadService service() { return ReportUploadService({temp, &clock}); }
    QStringList tempEntries() { return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }
};

} // namespace

TEST_F(ReportTest, ArchiveHoldsTheRecordingAndTheMessage)
{
    // 44 + 20000 bytes, the 20044 expected of the entry further down.
    writeFile(recording + "/output.wav", QByteArray(44, 'R') + QByteArray(20000, '\x01'));
    writeFile(recording + "/meta.json", R"({"id":"A"})");
    // Covers a subfolder and a file name with a space.
    writeFile(recording + "/segments/part 1.json", "[]");

    // The service is a temporary that lives to the end of this full expression. Waiting inside the
    // same expression keeps it alive until the coroutine is done.
    const QString archive = QCoro::waitFor(
        service().prepareReport(recording, QString::fromUtf8("Wörter fehlen \"oft\"")));
    // The name is the clock's seconds, a dot and the milliseconds: 1798711500123 gives
    // 1798711500.123.
    EXPECT_EQ(QFileInfo(archive).fileName(), "report_1798711500.123.zip");
    EXPECT_EQ(tempEntries(), QStringList{"report_1798711500.123.zip"}) << "the work folder is gone";

    const ProcessResult test = run("unzip", {"-t", archive});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();

    const QJsonObject entries = readWithPython(archive);
    QString top;
    // Every entry should lie under one top folder, so the last name seen will do. An entry outside
    // it would be cut wrongly below and fail the comparison of names.
    for (const QString &name : entries.keys())
        top = name.section('/', 0, 0);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(top).hasMatch())
        << top.toStdString();
    QStringList names = entries.keys();
    for (QString &n : names)
        n = n.mid(top.size() + 1);
    names.sort();
    // The empty name is the entry of the top folder itself, cut down to nothing; folders have
    // entries of their own, with a slash at the end.
    EXPECT_EQ(names,
              (QStringList{"", "meta.json", "metadata.json", "output.wav", "segments/", "segments/part 1.json"}));
    EXPECT_EQ(entries.value(top + "/output.wav").toString().size(), 20044);

    const QByteArray meta = entries.value(top + "/metadata.json").toString().toLatin1();
    const QJsonObject m = QJsonDocument::fromJson(meta).object();
    // QJsonObject returns its keys sorted, whatever their order in the file. That timestamp is
    // written first is therefore checked on the raw bytes at the end.
    EXPECT_EQ(m.keys(), (QStringList{"message", "reportId", "timestamp"}));
    EXPECT_EQ(m.value("timestamp").toString(), "2026-12-31T10:05:00Z");
    EXPECT_EQ(m.value("message").toString(), QString::fromUtf8("Wörter fehlen \"oft\""));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(m.value("reportId").toString())
                    .hasMatch());
    EXPECT_TRUE(meta.startsWith("{\"timestamp\":")) << meta.constData();
}

TEST_F(ReportTest, EmptyFolderAndEmptyMessage)
{
    QDir().mkpath(recording);
    const QString archive = service().prepareReportNow(recording, "");
    const QJsonObject entries = readWithPython(archive);
    ASSERT_EQ(entries.size(), 2); // the top folder and metadata.json
    for (const QString &name : entries.keys()) {
        if (name.endsWith("metadata.json")) {
            // A missing key would give an undefined value, which differs from "", so this also
            // proves that an empty message is written.
            EXPECT_EQ(QJsonDocument::fromJson(entries.value(name).toString().toLatin1()).object().value("message"),
                      QJsonValue(""));
        }
    }
}

TEST_F(ReportTest, FailuresLeaveNothingBehind)
{
    struct Case
    {
        const char *label;
        std::function<void(const QString &)> make;
        ReportError::Code code;
    } cases[] = {
        {"missing folder", [](const QString &) {}, ReportError::Code::listFolder},
        {"folder already holds metadata.json",
         [](const QString &dir) {
             writeFile(dir + "/output.wav", "RIFF");
             writeFile(dir + "/metadata.json", "{}");
         },
         ReportError::Code::copyItem},
    };
    for (const Case &c : cases) {
        // The index comes from the element's address, giving case-0 and case-1. This works because
        // c is a reference into the array; a copy would have an unrelated address.
        const QString folder = dirs.path() + "/case-" + QString::number(&c - cases);
        c.make(folder);
        try {
            service().prepareReportNow(folder, "m");
            ADD_FAILURE() << c.label << ": no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.kind(), c.code) << c.label;
        }
        EXPECT_TRUE(tempEntries().isEmpty()) << c.label << ": " << tempEntries().join(", ").toStdString();
    }
}

TEST_F(ReportTest, AsynchronousFailureReachesTheCaller)
{
    try {
        // The exception is thrown inside the coroutine and must come out again at the wait, with
        // its type and code intact.
        test::await(service().prepareReport(dirs.path() + "/no-such-recording", "m"));
        ADD_FAILURE() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.kind(), ReportError::Code::listFolder);
    }
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(ReportTest, TwoReportsInOneClockReadingGetTheirOwnArchives)
{
    QDir().mkpath(recording);
    // With no milliseconds the name ends in a single 0, not 000.
    clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1798711500000, Qt::UTC));
    const QString a = service().prepareReportNow(recording, "first");
    // The first archive still lies in the temp folder under the name this one would take, so the
    // second gets "-2" before the extension and the first is not overwritten.
    const QString b = service().prepareReportNow(recording, "second");
    EXPECT_EQ(QFileInfo(a).fileName(), "report_1798711500.0.zip");
    EXPECT_EQ(QFileInfo(b).fileName(), "report_1798711500.0-2.zip");
    EXPECT_EQ(run("unzip", {"-t", a}).exitCode, 0);
    EXPECT_EQ(run("unzip", {"-t", b}).exitCode, 0);
}

TEST_F(ReportTest, RemoveItemIgnoresWhatIsNotThere)
{
    writeFile(temp + "/x/y/z.txt", "z");
    // Takes the folder with all it holds; the calls below show that a missing path raises no error
    // and that a plain file works too.
    removeItem(temp + "/x");
    EXPECT_FALSE(QFileInfo::exists(temp + "/x"));
    removeItem(temp + "/never-there");
    writeFile(temp + "/f", "f");
    removeItem(temp + "/f");
    EXPECT_TRUE(tempEntries().isEmpty());
}
