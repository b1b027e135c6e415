/*
 * Tests how the activity's state is derived from two sources polled together: the record in the
 * container and whether the app runs. A recorded activity gives On while the app runs and Stale
 * when it doesn't; without a readable record the state is None. Stopping goes the other way, by
 * running the app with a stop link. The last test covers the lock file from which a running app is
 * recognised.
 */
#include "ActivityPresence.h"

#include "shell/bridge/AppInstance.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace sonavra;
using namespace sonavra::activity;
using namespace std::chrono_literals;

namespace {

// Stands in for the app: appRunning is the answer the presence gets at its next poll, and ran
// collects the arguments it would have started the app with. The callbacks capture the fixture, so
// a presence must not outlive it.
class ActivityPresenceTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(dirs.container()); }

    std::unique_ptr<ActivityPresence> makePresence()
    {
        return std::make_unique<ActivityPresence>(ActivityPresence::Dependencies{
            .center = ActivityCenter(dirs.container(), [] {}),
            .isAppRunning = [this] { return appRunning; },
            .runApp =
                [this](const QStringList &arguments) {
                    ran << arguments;
                    return true;
                },
            .pollInterval = 20ms,
        });
    }

    // A fresh center per call is enough, because what one instance requests another can end: they
    // share the record in the container, not memory.
    ActivityCenter center() const
    {
        return ActivityCenter(dirs.container(), [] {});
    }

    test::IsolatedDirs dirs;
    bool appRunning = true;
    QList<QStringList> ran;
};

TEST_F(ActivityPresenceTest, FollowsTheRecordAndTheApp)
{
    struct Step
    {
        const char *label;
        std::function<void()> change;
        ActivityPresence::State expected;
    };
    QString id;
    // The steps build on each other and must run in this order; id carries the current activity
    // from one to the next.
    const Step steps[] = {
        {"no record", [] {}, ActivityPresence::State::None},
        {"activity requested", [&] { id = center().request(QDateTime::currentDateTimeUtc().addSecs(3600), 0).id; },
         ActivityPresence::State::On},
        {"app died", [&] { appRunning = false; }, ActivityPresence::State::Stale},
        {"app back", [&] { appRunning = true; }, ActivityPresence::State::On},
        {"past its stale date it still records",
         [&] {
             // The old activity is ended first, so the record holds just the one whose date passed
             // a minute ago. That date alone does not make the state Stale.
             center().end(id);
             id = center().request(QDateTime::currentDateTimeUtc().addSecs(-60), 0).id;
         },
         ActivityPresence::State::On},
        {"activity ended", [&] { center().end(id); }, ActivityPresence::State::None},
        {"ended while the app is gone", [&] { appRunning = false; }, ActivityPresence::State::None},
    };
    auto presence = makePresence();
    for (const Step &step : steps) {
        step.change();
        // The state follows by polling, so it is awaited instead of read once. The long limit
        // matters only on failure.
        EXPECT_TRUE(QTest::qWaitFor([&] { return presence->state() == step.expected; }, 30000))
            << step.label << ": " << int(presence->state());
    }
}

TEST_F(ActivityPresenceTest, AnnouncesEachChangeOnce)
{
    auto presence = makePresence();
    QSignalSpy changed(presence.get(), &ActivityPresence::stateChanged);
    const QString id = center().request(QDateTime::currentDateTimeUtc().addSecs(3600), 0).id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return presence->state() == ActivityPresence::State::On; }, 30000));
    QTest::qWait(100); // several polls with nothing new: "no second announcement" is watched for a while
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ActivityPresenceTest, AnUnreadableRecordShowsNothing)
{
    QFile file(center().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON breaks off in the middle of an entry, as in a write cut short.
    file.write("{\"activities\": [ {\"id\": ");
    file.close();
    auto presence = makePresence();
    // Reads the record directly, so the check doesn't depend on the first poll having happened.
    presence->refresh();
    EXPECT_EQ(presence->state(), ActivityPresence::State::None);
}

TEST_F(ActivityPresenceTest, StopOpensTheStopLinkInTheApp)
{
    auto presence = makePresence();
    EXPECT_EQ(presence->stopLink(), QUrl("sonavra://stop"));
    EXPECT_TRUE(presence->stop());
    EXPECT_EQ(ran, QList<QStringList>{{"sonavra://stop"}});
}

TEST(AppInstance, RunsWhileTheInstanceLockIsHeld)
{
    test::IsolatedDirs dirs;
    const QString socket = AppInstance::socketPath(dirs.container(), dirs.path());
    EXPECT_TRUE(socket.startsWith(dirs.path() + "/sonavra-app-"));
    // The path must come out the same for the same container, so that separate processes find the
    // same lock, and differ between containers.
    EXPECT_EQ(socket, AppInstance::socketPath(dirs.container(), dirs.path()));
    EXPECT_NE(socket, AppInstance::socketPath(dirs.container() + "2", dirs.path()));
    EXPECT_FALSE(AppInstance::isRunning(socket)); // no lock file at all

    const int fd = ::open(QFile::encodeName(socket + ".lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(AppInstance::isRunning(socket)); // left behind by an app that is gone
    // flock belongs to the open file description, not to the process, so a lock taken here is
    // visible to another open of the file within this same test.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(AppInstance::isRunning(socket));
    ::close(fd);
    // Closing the last descriptor drops the lock while the file remains, so it is the lock that
    // counts, not the file's existence.
    EXPECT_FALSE(AppInstance::isRunning(socket));
}

} // namespace
