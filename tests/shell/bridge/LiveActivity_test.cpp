#include "shell/bridge/LiveActivityManager.h"

#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

class LiveActivityFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dirs.container());
        clock.setWallTime(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
    }

    LiveActivityManager::Dependencies deps()
    {
        return {ActivityCenter(dirs.container(), [this] { ++notifications; }), [this] { return enabled; }, &clock,
                std::chrono::milliseconds(5)};
    }

    void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    sonavra::test::IsolatedDirs dirs;
    sonavra::test::ManualClock clock;
    bool enabled = true;
    int notifications = 0;
};

} // namespace

TEST_F(LiveActivityFixture, RefreshRequestsOnceAndReusesTheShownActivity)
{
    LiveActivityManager manager(deps());
    manager.refresh(true);
    manager.refresh(true);
    const QList<LiveActivity> all = manager.center().activities();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].state, ActivityState::active);
    EXPECT_EQ(all[0].staleDate, QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(all[0].relevanceScore, 0);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(QFile::exists(dirs.container() + "/liveActivities.json"));
}

TEST_F(LiveActivityFixture, EndingRunsAfterTheCallerAndAFollowingStartCallsItOff)
{
    LiveActivityManager manager(deps());
    manager.refresh(true);
    manager.refresh(false);
    EXPECT_EQ(manager.center().activities().size(), 1); // not yet: the ending is detached
    drain();
    EXPECT_TRUE(manager.center().activities().isEmpty());

    manager.refresh(true);
    const QString reused = manager.center().activities().at(0).id;
    manager.refresh(false);
    manager.refresh(true); // the session opened again before the ending ran
    drain();
    ASSERT_EQ(manager.center().activities().size(), 1);
    EXPECT_EQ(manager.center().activities().at(0).id, reused);
}

TEST_F(LiveActivityFixture, DisabledActivitiesAreLeftAlone)
{
    LiveActivityManager manager(deps());
    manager.refresh(true);
    enabled = false;
    manager.refresh(false);
    drain();
    EXPECT_EQ(manager.center().activities().size(), 1);
    const int before = notifications;
    manager.refresh(true);
    EXPECT_EQ(notifications, before);
}

TEST_F(LiveActivityFixture, EndAllWithNothingDoesNothing)
{
    LiveActivityManager manager(deps());
    sonavra::test::await(manager.endAll());
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(QFile::exists(dirs.container() + "/liveActivities.json"));
}

TEST_F(LiveActivityFixture, WaitAnswersFromTheStateOrTimesOut)
{
    LiveActivityManager manager(deps());
    const std::optional<LiveActivity> shown = manager.requestActivity();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(sonavra::test::await(manager.waitUntilActive(shown->id, std::chrono::milliseconds(50))));
    EXPECT_FALSE(sonavra::test::await(manager.waitUntilActive("gone", std::chrono::milliseconds(50))));

    // A pending activity, as another program would leave it, never decided: false after the time-out.
    QFile file(dirs.container() + "/liveActivities.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        R"({"activities":[{"id":"P","state":"pending","staleDate":"2026-05-01T10:00:00Z","relevanceScore":0,"attributes":{},"contentState":{}}]})");
    file.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(sonavra::test::await(manager.waitUntilActive("P", std::chrono::milliseconds(60))));
    EXPECT_GE(clock.elapsed(), 50);
    // Only ended and dismissed ones in the list: a new one is requested.
    EXPECT_NE(manager.requestActivity()->id, "P");
}
