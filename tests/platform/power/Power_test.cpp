// The screen-lock inhibitor and the background tasks against stand-ins of the desktop's screen
// saver and of logind, served from a second connection to a private bus.
#include "support/PowerPeers.h"

#include "platform/power/BackgroundTask.h"
#include "platform/power/ScreenLockInhibitor.h"

#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sonavra;
using namespace sonavra::power;
using namespace sonavra::test;

namespace {

class PowerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test goes on to wait for replies on
        // a bus that is not there.
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(peerSide.isConnected());
    }

    // For what must not happen: calls and replies are given a while to cross the bus.
    static void settle(int ms = 100) { QTest::qWait(ms); }

    // The order of these members counts: the bus needs the folder's path and both connections need
    // the bus.
    IsolatedDirs dirs;
    PrivateBus bus{dirs.path()};
    QDBusConnection client = bus.connect(QStringLiteral("power-client"));
    QDBusConnection peerSide = bus.connect(QStringLiteral("power-peer"));
    QStringList logged;
    DebugLog log = [this](const QString &line) { logged << line; };
};

TEST_F(PowerTest, TheScreenStaysUnlockedExactlyWhileWanted)
{
    // Declared before the inhibitor, so it is still there to be called when the inhibitor is
    // destroyed.
    ScreenSaverPeer saver;
    ASSERT_TRUE(servePeer(peerSide, ScreenLockInhibitor::kService, ScreenLockInhibitor::kPath, &saver));
    ScreenLockInhibitor inhibitor(client, "Sonavra", "Recording", log);

    inhibitor.set(true);
    inhibitor.set(true); // already wanted: no second call
    // set() returns before the service has answered, so the cookie appears only once the event
    // loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.cookie().has_value(); }, 30000));
    EXPECT_EQ(saver.inhibits, QStringList{"Sonavra|Recording"});
    EXPECT_EQ(*inhibitor.cookie(), 41u);

    inhibitor.set(false);
    // The cookie is given up at once on our side, while the release still has to travel to the
    // service, hence the wait after it.
    EXPECT_FALSE(inhibitor.cookie());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.released.isEmpty(); }, 30000));
    EXPECT_EQ(saver.released, QList<uint>{41});

    // Lifted before the service answered: the cookie that comes back is handed back at once.
    inhibitor.set(true);
    // No cookie is known at this point, so there is nothing to release yet. The inhibitor must
    // remember the withdrawal until the reply brings 42.
    inhibitor.set(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 2; }, 30000));
    EXPECT_EQ(saver.released.last(), 42u);
    EXPECT_FALSE(inhibitor.cookie());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(PowerTest, AHeldInhibitionIsLiftedWhenTheInhibitorGoes)
{
    ScreenSaverPeer saver;
    ASSERT_TRUE(servePeer(peerSide, ScreenLockInhibitor::kService, ScreenLockInhibitor::kPath, &saver));
    {
        ScreenLockInhibitor inhibitor(client, "Sonavra", "Recording", log);
        inhibitor.set(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.cookie().has_value(); }, 30000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.released.isEmpty(); }, 30000));
    EXPECT_EQ(saver.released, QList<uint>{41});

    // Gone before the service answered: the cookie is still handed back.
    std::make_unique<ScreenLockInhibitor>(client, "Sonavra", "Recording", log)->set(true);
    // The temporary inhibitor was destroyed at the end of its statement, before the event loop
    // could deliver a reply, so the release has to happen without it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 2; }, 30000));
    EXPECT_EQ(saver.released.last(), 42u);
}

TEST_F(PowerTest, WithoutAScreenSaverItSaysSoOnceAndCarriesOn)
{
    ScreenLockInhibitor inhibitor(client, "Sonavra", "Recording", log);
    inhibitor.set(true);
    // Nothing serves the screen saver's name in this test, so the call fails and the notice is the
    // sign that the reply has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logged.isEmpty(); }, 30000));
    // Switching off and on again makes a second attempt, which fails in the same way but must not
    // be logged again.
    for (bool wanted : {false, true}) {
        inhibitor.set(wanted);
        settle(); // no second notice
    }
    // The wish is kept apart from its success: it stays true although no cookie is held.
    EXPECT_EQ(inhibitor.wanted(), true);
    EXPECT_FALSE(inhibitor.cookie());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("no screen saver service")) << logged.first().toStdString();
}

TEST_F(PowerTest, ATaskHoldsASleepDelayLockUntilItEnds)
{
    Login1Peer logind;
    ASSERT_TRUE(servePeer(peerSide, BackgroundTask::kService, BackgroundTask::kPath, &logind));
    BackgroundTasks tasks(client, log);
    const auto first = tasks.begin("sonavra.recording", [] {});
    const auto second = tasks.begin("other", [] {});
    EXPECT_NE(first, BackgroundTasks::invalid);
    EXPECT_NE(first, second);
    // Both tasks exist at once, but their locks arrive later with logind's replies.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tasks.task(first)->holdsSleepLock() && tasks.task(second)->holdsSleepLock(); }, 30000));
    EXPECT_EQ(logind.requests, (QStringList{"sleep|Sonavra|Saving a take|delay", "sleep|Sonavra|Saving a take|delay"}));
    // The index is the place of the request, so 0 is the lock of the task begun first.
    EXPECT_FALSE(logind.lockReleased(0));

    tasks.end(first);
    EXPECT_EQ(tasks.task(first), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(0); }, 30000));
    EXPECT_FALSE(logind.lockReleased(1)); // the other task keeps its own

    tasks.end(first); // again, and unknown identifiers: ignored
    tasks.end(BackgroundTasks::invalid);
    tasks.end(999);
    EXPECT_NE(tasks.task(second), nullptr);

    // Ended before logind answered: the descriptor that arrives late is not kept.
    tasks.end(tasks.begin("brief", [] {}));
    // Waits for the third request first, so that index 2 exists when its lock is asked about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.requests.size() == 3; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(2); }, 30000));
}

TEST_F(PowerTest, ASuspendExpiresTheTaskOnceAndLetsItsLockGo)
{
    Login1Peer logind;
    ASSERT_TRUE(servePeer(peerSide, BackgroundTask::kService, BackgroundTask::kPath, &logind));
    BackgroundTasks tasks(client, log);
    int expirations = 0;
    const auto id = tasks.begin("sonavra.recording", [&] { ++expirations; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasks.task(id)->holdsSleepLock(); }, 30000));

    // Another program on the bus cannot fake the announcement.
    QDBusConnection stranger = bus.connect(QStringLiteral("power-stranger"));
    announceSleep(stranger, true);
    // Nothing observable follows an ignored signal, so a fixed pause has to stand in for a
    // condition to wait for.
    settle();
    EXPECT_EQ(expirations, 0);
    EXPECT_FALSE(logind.lockReleased(0));

    announceSleep(peerSide, false); // waking up expires nothing
    settle();
    EXPECT_EQ(expirations, 0);

    announceSleep(peerSide, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return expirations == 1; }, 30000));
    // The lock has to go although the task has not been ended, because a delay lock that is still
    // held keeps the system from suspending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(0); }, 30000));
    ASSERT_NE(tasks.task(id), nullptr); // the identifier stays until its owner ends it
    EXPECT_TRUE(tasks.task(id)->hasExpired());
    // A second suspend finds the task already expired, so the handler must not run again.
    announceSleep(peerSide, true);
    settle();
    EXPECT_EQ(expirations, 1);
    tasks.end(id);
}

TEST_F(PowerTest, AnExpirationHandlerMayEndItsOwnTask)
{
    Login1Peer logind;
    ASSERT_TRUE(servePeer(peerSide, BackgroundTask::kService, BackgroundTask::kPath, &logind));
    BackgroundTasks tasks(client, log);
    // Declared ahead of the call because the handler captures it by reference, and begin() returns
    // the value only after the handler has been made.
    BackgroundTasks::Identifier id = BackgroundTasks::invalid;
    id = tasks.begin("sonavra.recording", [&] {
        // The task is removed while its own handler is still running, so the code that calls the
        // handler must not rely on the task afterwards.
        tasks.end(id);
        id = BackgroundTasks::invalid;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasks.task(id) && tasks.task(id)->holdsSleepLock(); }, 30000));
    announceSleep(peerSide, true);
    // Only the handler sets the identifier back, so this shows that it ran to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return id == BackgroundTasks::invalid; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(0); }, 30000));
}

TEST_F(PowerTest, WithoutLogindATaskStillExistsWithoutALock)
{
    BackgroundTasks tasks(client, log);
    const auto id = tasks.begin("sonavra.recording", [] {});
    EXPECT_NE(id, BackgroundTasks::invalid);
    // The notice marks the failed request, so the checks below see the settled state and not one
    // still waiting for a reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logged.isEmpty(); }, 30000));
    EXPECT_TRUE(logged.first().contains("without a sleep lock")) << logged.first().toStdString();
    ASSERT_NE(tasks.task(id), nullptr);
    EXPECT_FALSE(tasks.task(id)->holdsSleepLock());
    tasks.end(id);
    EXPECT_EQ(tasks.task(id), nullptr);

    // No connection was opened under this name, so no call can even be sent. A valid identifier
    // must still come back, so callers need no special case.
    BackgroundTasks offline(QDBusConnection(QStringLiteral("never-connected")), log);
    EXPECT_NE(offline.begin("sonavra.recording", [] {}), BackgroundTasks::invalid);
}

} // namespace
