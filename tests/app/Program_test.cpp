// The sonavra-ios program itself: one instance per container, later starts hand over.
#include "support/app/ProgramRig.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using ProgramFixture = sonavra::test::ProgramRig;

} // namespace

TEST_F(ProgramFixture, LaterStartsHandTheirRequestOverAndExit)
{
    startPrimary();
    const Run link = run({"sonavra://record"});
    EXPECT_EQ(link.code, 0) << link.err.toStdString();
    EXPECT_EQ(primary.state(), QProcess::Running);

    const Run bogus = run({"--intent", "launch"});
    EXPECT_EQ(bogus.code, 2);
    EXPECT_TRUE(bogus.err.contains("usage:"));
}

TEST_F(ProgramFixture, IntentAnswersWithTheRefusalWhenLiveActivitiesAreOff)
{
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"liveActivitiesEnabled": false})");
    defaults.close();
    startPrimary();
    const Run intent = run({"--intent", "toggle-recording", "--mode", "voice"});
    EXPECT_EQ(intent.code, 1);
    EXPECT_TRUE(intent.err.contains("Enable Live Activities in Settings > Apps > Sonavra > Live Activities"))
        << intent.err.toStdString();
}

TEST_F(ProgramFixture, TranscribeLinkLeavesFilesOutsideTheSharedCopiesAlone)
{
    startPrimary();
    const QString precious = dirs.path() + "/precious.wav";
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(precious))});
    EXPECT_EQ(link.code, 0);
    QThread::msleep(200);
    EXPECT_TRUE(QFile::exists(precious));
}
