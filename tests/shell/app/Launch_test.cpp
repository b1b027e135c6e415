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
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sonavra;

TEST(LaunchRequestTest, ParsesLinksAndTheIntent)
{
    struct Case { QStringList args; LaunchRequest::Kind kind; std::optional<QString> mode; bool release; };
    const Case cases[] = {
        {{}, LaunchRequest::Kind::open, std::nullopt, false},
        {{"sonavra://record"}, LaunchRequest::Kind::url, std::nullopt, false},
        {{"--intent", "toggle-recording"}, LaunchRequest::Kind::toggleRecording, std::nullopt, false},
        {{"--intent", "toggle-recording", "--mode", " Email ", "--release-mic"},
         LaunchRequest::Kind::toggleRecording, QStringLiteral(" Email "), true},
    };
    for (const Case &c : cases) {
        const LaunchRequest request = LaunchRequest::parse(c.args);
        EXPECT_EQ(request.kind, c.kind) << c.args.join(' ').toStdString();
        EXPECT_EQ(request.modeName, c.mode);
        EXPECT_EQ(request.releaseMic, c.release);
        EXPECT_EQ(LaunchRequest::fromJson(request.toJson()), request);
    }
    EXPECT_EQ(LaunchRequest::parse({"sonavra://transcribe-file?path=/a%20b/c.wav"}).url.query(QUrl::FullyDecoded),
              "path=/a b/c.wav");
}

TEST(LaunchRequestTest, RefusesWhatItDoesNotKnow)
{
    const QList<QStringList> cases = {
        {"--intent"}, {"--intent", "start"}, {"--intent", "toggle-recording", "--mode"},
        {"--intent", "toggle-recording", "--volume"}, {"https://example.com/record"}, {"a", "b"},
        {"/tmp/file.wav"},
    };
    for (const QStringList &args : cases)
        EXPECT_THROW(LaunchRequest::parse(args), LaunchRequestError) << args.join(' ').toStdString();
    EXPECT_THROW(LaunchRequest::fromJson(QJsonObject{{"kind", "rm"}}), LaunchRequestError);
}

TEST(SingleInstanceTest, OneInstanceAnswersTheOthers)
{
    sonavra::test::IsolatedDirs dirs;
    const QString runtime = dirs.path() + "/run";
    QDir().mkpath(runtime);
    SingleInstance first(dirs.container(), runtime);
    ASSERT_TRUE(first.becomePrimary());
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    first.setHandler([](QJsonObject request) -> QCoro::Task<QJsonObject> {
        co_return QJsonObject{{"ok", true}, {"text", request.value("kind").toString()}};
    });
    SingleInstance second(dirs.container(), runtime);
    EXPECT_FALSE(second.becomePrimary());

    std::optional<QJsonObject> answer;
    QThread *client = QThread::create([&] {
        answer = SingleInstance::send(first.socketPath(), LaunchRequest::parse({"sonavra://record"}).toJson(), 5000);
    });
    client->start();
    while (!client->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
