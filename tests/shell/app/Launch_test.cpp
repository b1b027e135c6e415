/*
 * Covers the way of a launch request from command-line arguments to the process that answers it.
 * LaunchRequest::parse turns arguments into a request or throws, toJson and fromJson carry it
 * between processes, and SingleInstance sends that JSON over a socket to the instance that became
 * primary first. The socket tests work in temporary folders, and the thread that owns the primary
 * has to serve events while a client waits.
 */
#include "shell/app/LaunchRequest.h"
#include "shell/app/SingleInstance.h"

#include "support/Await.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sonavra;

TEST(LaunchRequestTest, ParsesLinksAndTheIntent)
{
    struct Case
    {
        QStringList args;
        LaunchRequest::Kind kind;
        std::optional<QString> mode;
        bool release;
    };
    // The mode comes back as " Email " with both spaces, so parse does not trim it.
    const Case cases[] = {
        {{}, LaunchRequest::Kind::open, std::nullopt, false},
        {{"sonavra://record"}, LaunchRequest::Kind::url, std::nullopt, false},
        {{"--intent", "toggle-recording"}, LaunchRequest::Kind::toggleRecording, std::nullopt, false},
        {{"--intent", "toggle-recording", "--mode", " Email ", "--release-mic"},
         LaunchRequest::Kind::toggleRecording,
         QStringLiteral(" Email "),
         true},
    };
    for (const Case &c : cases) {
        const LaunchRequest request = LaunchRequest::parse(c.args);
        EXPECT_EQ(request.kind, c.kind) << c.args.join(' ').toStdString();
        EXPECT_EQ(request.modeName, c.mode);
        EXPECT_EQ(request.releaseMic, c.release);
        // The running instance sees only the JSON, so a field lost in this round trip would be
        // lost in each handover.
        EXPECT_EQ(LaunchRequest::fromJson(request.toJson()), request);
    }
    EXPECT_EQ(LaunchRequest::parse({"sonavra://transcribe-file?path=/a%20b/c.wav"}).url.query(QUrl::FullyDecoded),
              "path=/a b/c.wav");
}

TEST(LaunchRequestTest, RefusesWhatItDoesNotKnow)
{
    // The last link is its 19-character beginning plus kMaxLinkLength letters, so it exceeds the
    // limit by 19. A bare file path is refused too; it needs --transcribe-file and exactly one
    // path.
    const QList<QStringList> cases = {
        {"--intent"},
        {"--intent", "start"},
        {"--intent", "toggle-recording", "--mode"},
        {"--intent", "toggle-recording", "--volume"},
        {"https://example.com/record"},
        {"a", "b"},
        {"/tmp/file.wav"},
        {"--transcribe-file"},
        {"--transcribe-file", "a", "b"},
        {"--verbose"},
        {"sonavra://record?x=" + QString(LaunchRequest::kMaxLinkLength, QChar('a'))},
    };
    for (const QStringList &args : cases)
        EXPECT_THROW(LaunchRequest::parse(args), LaunchRequestError) << args.join(' ').toStdString();
    // The JSON side has its own check, because a request read from the socket has not passed
    // through parse.
    EXPECT_THROW(LaunchRequest::fromJson(QJsonObject{{"kind", "rm"}}), LaunchRequestError);
}

TEST(LaunchRequestTest, TranscribeFileEncodesEveryReservedCharacterOfThePath)
{
    // Names people give their files: spaces, "&" that would end the query, "+", and a literal
    // "%41" that must not turn into "A".
    for (const QString &path : {QStringLiteral("/c/shared_audio_1_memo 1.wav"), QStringLiteral("/c/a&b=c.wav"),
                                QStringLiteral("/c/100%41 + more.m4a"), QStringLiteral("/c/Zoë #2?.wav")}) {
        const LaunchRequest request = LaunchRequest::parse({"--transcribe-file", path});
        ASSERT_EQ(request.kind, LaunchRequest::Kind::url);
        const LaunchRequest received = LaunchRequest::fromJson(request.toJson());
        EXPECT_EQ(received.url.host(), "transcribe-file");
        EXPECT_EQ(QUrlQuery(received.url).queryItemValue("path", QUrl::FullyDecoded), path);
    }
    // A relative path is made absolute while parsing, in the process that was started, since the
    // receiving instance may have another current folder.
    const LaunchRequest relative = LaunchRequest::parse({"--transcribe-file", "memo.wav"});
    EXPECT_EQ(QUrlQuery(relative.url).queryItemValue("path", QUrl::FullyDecoded), QDir::currentPath() + "/memo.wav");
}

TEST(SingleInstanceTest, OneInstanceAnswersTheOthers)
{
    sonavra::test::IsolatedDirs dirs;
    const QString runtime = dirs.path() + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SingleInstance first(dirs.container(), runtime);
    ASSERT_TRUE(first.becomePrimary());
    // The mask picks read and write for others and read for the group; zero means none of these
    // bits is set on the socket.
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              0);
    // The handler echoes the request's kind, so the text "url" in the answer shows that the
    // request itself arrived.
    first.setHandler([](QJsonObject request) -> QCoro::Task<QJsonObject> {
        co_return QJsonObject{{"ok", true}, {"text", request.value("kind").toString()}};
    });
    SingleInstance second(dirs.container(), runtime);
    EXPECT_FALSE(second.becomePrimary());

    std::optional<QJsonObject> answer;
    // The client gets its own thread because send waits up to 5 seconds for an answer, while this
    // thread serves the events of the first instance.
    QThread *client = QThread::create([&] {
        answer = SingleInstance::send(first.socketPath(), LaunchRequest::parse({"sonavra://record"}).toJson(), 5000);
    });
    client->start();
    while (!client->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining comes before the delete and before answer is read, as the thread writes answer by
    // reference.
    client->wait();
    delete client;
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value("text").toString(), "url");
    EXPECT_EQ(first.rejectedCount(), 0u);
}

TEST(SingleInstanceTest, NoInstanceMeansNoAnswer)
{
    sonavra::test::IsolatedDirs dirs;
    QDir().mkpath(dirs.path() + "/run");
    EXPECT_FALSE(SingleInstance::send(dirs.path() + "/run/none.sock", QJsonObject{{"kind", "open"}}, 200, 100));
}
