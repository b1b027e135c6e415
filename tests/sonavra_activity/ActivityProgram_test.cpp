// The activity program as the session starts it, on the private desktop: its window is on the
// screen while the app's record shows an activity, and leaves it when the activity ends.
#include "shell/bridge/ActivityCenter.h"
#include "support/TempDir.h"
#include "support/keyboard/KeyboardDesktop.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

class ActivityProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dirs.container());
        environment = desktop.clientEnvironment();
        environment.insert(QStringLiteral("SONAVRA_CONTAINER"), dirs.container());
    }
    void TearDown() override
    {
        program.kill();
        program.waitForFinished(10000);
    }

    // Whether a window of that title is on the screen, as the desktop's own tools see it.
    bool windowShown(const QString &title)
    {
        QProcess search;
        search.setProcessEnvironment(environment);
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QLatin1Char('^') + title + QLatin1Char('$')});
        return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
    }

    ActivityCenter center() const
    {
        return ActivityCenter(dirs.container(), [] {});
    }

    test::IsolatedDirs dirs;
    keyboard::test::KeyboardDesktop desktop;
    QProcessEnvironment environment;
    QProcess program;
};

TEST_F(ActivityProgramTest, ItsWindowIsOnScreenWhileAnActivityIsShown)
{
    const QString id = center().request(QDateTime::currentDateTimeUtc().addSecs(3600), 0).id;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SONAVRA_ACTIVITY));
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowShown(QStringLiteral("Sonavra")); }, 30000))
        << "no activity window: " << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    center().end(id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowShown(QStringLiteral("Sonavra")); }, 30000))
        << "the window stays after the activity ended";
    EXPECT_EQ(program.state(), QProcess::Running) << "the program should wait for the next take";
}

} // namespace
