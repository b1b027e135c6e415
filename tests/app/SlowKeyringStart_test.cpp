// A start while the keyring does not answer: the program's own private Secret Service, its
// keyring daemon stopped until the window has drawn its first frame. The frame comes, the
// history's clean-up (which needs the organisation's policy from the keyring) waits, and once
// the keyring answers the clean-up runs.
#include "support/app/ProgramRig.h"

#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

using namespace sonavra;

namespace {

class SlowKeyringStart : public test::ProgramRig
{
protected:
    void SetUp() override
    {
        ProgramRig::SetUp();
        ASSERT_TRUE(keyringDir.isValid());
        ASSERT_EQ(QProcess::execute(script(), {"start", keyringDir.path()}), 0);
        QFile pid(keyringDir.path() + "/keyring.pid");
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        keyringPid = pid.readAll().trimmed().toInt();
        ASSERT_GT(keyringPid, 0);
    }
    void TearDown() override
    {
        if (keyringPid > 0)
            ::kill(keyringPid, SIGCONT);
        ProgramRig::TearDown();
        QProcess::execute(script(), {"stop", keyringDir.path()});
    }
    static QString script()
    {
        return qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    }

    // The keyring's daemon stops answering (its bus takes the program's calls and holds them),
    // then the program starts and draws its first frame.
    void startWithThePausedKeyring()
    {
        ASSERT_EQ(::kill(keyringPid, SIGSTOP), 0);
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + keyringDir.path() + "/bus").toUtf8());
        qputenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true");
        startPrimary();
        ASSERT_TRUE(QTest::qWaitFor([&] { return primaryLog().contains("rendered", Qt::CaseInsensitive); }, 60000))
            << "no frame while the keyring did not answer";
    }

    // The unix socket's path must stay short: the keyring's folder sits right under /tmp.
    QTemporaryDir keyringDir{"/tmp/sonavra-kr-XXXXXX"};
    qint64 keyringPid = 0;
};

TEST_F(SlowKeyringStart, TheFirstFrameComesWhileTheKeyringDoesNotAnswer)
{
    // A returning user who keeps recordings for a day, with a take of two hours ago and one of
    // ten days ago.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(
        QJsonDocument(QJsonObject{{"hasCompletedOnboarding", true}, {"recordingPreservationPeriod", 86400}}).toJson());
    defaults.close();
    const QString recordings = dataRoot() + "/documents/recordings";
    const QString databasePath = dataRoot() + "/support/database/sonavra.sqlite";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(databasePath).path()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto storedFolders = [&] {
        DatabaseManager database(databasePath);
        QStringList names;
        for (const RecordingMetadata &m : RecordingRepository(database, recordings).fetchRecent(10))
            names << m.folderName;
        names.sort();
        return names;
    };
    {
        DatabaseManager database(databasePath);
        RecordingRepository repository(database, recordings);
        for (const auto &[name, age] : {std::pair{"recent", 2 * 3600}, std::pair{"expired", 10 * 86400}}) {
            RecordingMetadata m;
            m.id = QUuid::createUuid();
            m.folderName = QString::fromLatin1(name);
            m.datetime = now.addSecs(-age);
            m.rawResult = m.result = QStringLiteral("words");
            ASSERT_TRUE(QDir().mkpath(recordings + "/" + m.folderName));
            repository.storeTake(m);
        }
    }
    ASSERT_EQ(storedFolders(), (QStringList{"expired", "recent"}));

    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());
    EXPECT_EQ(storedFolders(), (QStringList{"expired", "recent"}))
        << "the clean-up did not wait for the organisation's policy";

    ASSERT_EQ(::kill(keyringPid, SIGCONT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedFolders() == QStringList{"recent"}; }, 30000))
        << "the clean-up did not run once the keyring answered";
    EXPECT_FALSE(QFileInfo::exists(recordings + "/expired"));
}

} // namespace

namespace {

TEST_F(SlowKeyringStart, AQuitDoesNotWaitForTheKeyring)
{
    // A returning user whose organisation's policy and account are asked of the keyring at start.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(
        QJsonDocument(QJsonObject{{"hasCompletedOnboarding", true}, {"recordingPreservationPeriod", 86400}}).toJson());
    defaults.close();
    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());

    // The keyring stays silent to the end. A quit that waited for it would sit out its calls'
    // own time-outs and then go on with their answers after the application had gone.
    const qsizetype logged = primaryLog().size();
    ASSERT_EQ(::kill(primary.processId(), SIGTERM), 0);
    ASSERT_TRUE(primary.waitForFinished(150000)) << "the program did not end while the keyring was silent";
    EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(primary.exitCode(), 0);
    const QString log = primaryLog();
    const QString sinceTheQuit = log.mid(logged);
    EXPECT_FALSE(sinceTheQuit.contains(QLatin1String("Timeout was reached")))
        << "the quit waited until the keyring's calls timed out";
    for (const char *fault :
         {"Timers can only be used with threads started with QThread", "Cannot be used without QApplication"})
        EXPECT_FALSE(log.contains(QLatin1String(fault))) << fault;
}

} // namespace
