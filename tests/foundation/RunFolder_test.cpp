// The temporary folder of a test run: made at the start, gone at the end, and one left by a run
// that was killed is removed when a later run starts.
#include "support/RunFolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace sonavra;

namespace {

void makeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Whether another holder has the lock file at `path` (a lock of ours would be refused).
bool isHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(RunFolder, ThisRunWorksInItsOwnLockedFolder)
{
    // Read before anything of the test moves TMPDIR.
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QFileInfo folder(temp);
    EXPECT_EQ(folder.fileName(), QString::number(::getpid()));
    EXPECT_EQ(folder.dir().dirName(), "sonavra-runs");
    EXPECT_TRUE(folder.isDir());
    EXPECT_TRUE(isHeld(temp + ".lock"));
    test::IsolatedDirs dirs;
    EXPECT_TRUE(dirs.path().startsWith(temp + "/")) << dirs.path().toStdString();
}

TEST(RunFolder, AStartRemovesWhatKilledRunsLeftAndKeepsLiveRuns)
{
    test::IsolatedDirs dirs;
    const QString parent = dirs.path() + "/sonavra-runs";
    ASSERT_TRUE(QDir().mkpath(parent));

    // A run killed mid-way: a process held its lock until SIGKILL.
    const QString killed = parent + "/101";
    ASSERT_TRUE(QDir().mkpath(killed + "/models"));
    makeFile(killed + "/models/large.bin", QByteArray(1 << 16, 'm'));
    QProcess holder;
    // One process that locks and waits (flock(1) would leave its child holding the lock).
    holder.start("python3", {"-c",
                             "import fcntl, sys, time\n"
                             "lock = open(sys.argv[1], 'w')\n"
                             "fcntl.flock(lock, fcntl.LOCK_EX)\n"
                             "time.sleep(60)\n",
                             killed + ".lock"});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return isHeld(killed + ".lock"); }, 30000));

    // A run still going in this process.
    const QString live = parent + "/102";
    ASSERT_TRUE(QDir().mkpath(live));
    const int liveLock = ::open(QFile::encodeName(live + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(liveLock, 0);
    ASSERT_EQ(::flock(liveLock, LOCK_EX | LOCK_NB), 0);

    // Left halfway through a removal: a folder without its lock, a lock without its folder.
    ASSERT_TRUE(QDir().mkpath(parent + "/103"));
    makeFile(parent + "/104.lock");

    test::RunFolder::removeAbandoned(parent);
    EXPECT_TRUE(QFileInfo::exists(killed + "/models/large.bin")) << "its process is alive";

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    test::RunFolder::removeAbandoned(parent);
    struct Case
    {
        const char *entry;
        bool stays;
    };
    for (const Case c : {Case{"101", false}, Case{"101.lock", false}, Case{"102", true}, Case{"102.lock", true},
                         Case{"103", false}, Case{"104.lock", false}})
        EXPECT_EQ(QFileInfo::exists(parent + "/" + c.entry), c.stays) << c.entry;
    ::close(liveLock);
}

TEST(RunFolder, ARunMakesItsFolderUnderTmpdirAndRemovesItAtTheEnd)
{
    test::IsolatedDirs dirs;
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QString parent = temp + "/sonavra-runs";
    ASSERT_TRUE(QDir().mkpath(parent + "/999999"));
    QString path;
    {
        const test::RunFolder run;
        path = run.path();
        EXPECT_EQ(path, parent + "/" + QString::number(::getpid()));
        EXPECT_EQ(qEnvironmentVariable("TMPDIR"), path);
        EXPECT_FALSE(QFileInfo::exists(parent + "/999999")) << "abandoned: it has no lock";
        makeFile(path + "/scratch");
    }
    EXPECT_EQ(qEnvironmentVariable("TMPDIR"), temp);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

} // namespace
