// The sonavra-ios program itself: one instance per container, later starts hand over.
#include "shell/app/SingleInstance.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Runs SONAVRA_APP as real processes: one long-lived primary, and short later starts through
// run(). Both get the same environment, so they meet at the same container and runtime folder.
class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dirs.container());
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        // A test may end with the primary still running. It is asked to terminate first and killed
        // only after 5 seconds; the last wait lets it end before the temporary folders are
        // removed.
        if (primary.state() != QProcess::NotRunning) {
            primary.terminate();
            if (!primary.waitForFinished(5000))
                primary.kill();
            primary.waitForFinished(5000);
        }
    }

    QString runtime() const { return dirs.path() + "/run"; }

    QProcessEnvironment environment() const
    {
        // The system environment stays as the base, and the folders the program writes to are then
        // pointed into the test's own directory.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dirs.path() + "/data");
        env.insert("XDG_CONFIG_HOME", dirs.path() + "/config");
        env.insert("XDG_CACHE_HOME", dirs.path() + "/cache");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("SONAVRA_CONTAINER", dirs.container());
        env.insert("SONAVRA_API_BASE_URL", "http://127.0.0.1:9"); // nothing listens there
        // The offscreen platform and software rendering let the program start without a display or
        // GPU.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.insert("TMPDIR", dirs.tempPath());
        return env;
    }

    // Starts the running instance and waits until it listens.
    void startPrimary()
    {
        primary.setProcessEnvironment(environment());
        primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        primary.start(SONAVRA_APP, {});
        ASSERT_TRUE(primary.waitForStarted(5000));
        // waitForStarted only tells that the process exists. The socket file appears later, so it
        // is polled every 20 ms for up to 20 seconds; a start before that would find no instance
        // to hand over to.
        const QString socket = sonavra::SingleInstance::socketPathFor(dirs.container(), runtime());
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(socket) && clock.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(socket));
    }

    struct Run { int code; QString out; QString err; };
    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(SONAVRA_APP, arguments);
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Members are destroyed in reverse order, so dirs must stay above primary to outlive the
    // process that uses the folders.
    sonavra::test::IsolatedDirs dirs;
    QProcess primary;
};

} // namespace

TEST_F(ProgramFixture, LaterStartsHandTheirRequestOverAndExit)
{
    startPrimary();
    const Run link = run({"sonavra://record"});
    EXPECT_EQ(link.code, 0) << link.err.toStdString();
    EXPECT_EQ(primary.state(), QProcess::Running);

    // Arguments that cannot be parsed end with code 2 and the usage text, even while a primary is
    // running.
    const Run bogus = run({"--intent", "launch"});
    EXPECT_EQ(bogus.code, 2);
    EXPECT_TRUE(bogus.err.contains("usage:"));
}

TEST_F(ProgramFixture, IntentAnswersWithTheRefusalWhenLiveActivitiesAreOff)
{
    // The path matches XDG_CONFIG_HOME from environment(). The file is written before the start,
    // so the primary finds the setting whenever it reads it.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"liveActivitiesEnabled": false})");
    defaults.close();
    startPrimary();
    const Run intent = run({"--intent", "toggle-recording", "--mode", "voice"});
    // Code 1 is a refusal by the running instance, as opposed to 0 for a request handed over and 2
    // for bad arguments.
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
    // The later start can exit before the primary has finished with the link; the pause gives a
    // wrong deletion time to show.
    QThread::msleep(200);
    EXPECT_TRUE(QFile::exists(precious));
}
