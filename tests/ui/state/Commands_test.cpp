#include "support/state/StateFixture.h"

#include "history/StatsManager.h"
#include "shell/stores/ModeManager.h"
#include "ui/state/StateValues.h"

#include <QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::StateFixture;

// Asynchronous commands resolve in QML through `then`, with a commandResult.
TEST(CommandsTest, AsynchronousCommandsResolveInQml)
{
    StateFixture fixture;
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property var cancelled
    property var loaded
    property var reprocessed
    Component.onCompleted: {
        Recorder.cancel().then(result => cancelled = result)
        StatsManager.load().then(result => loaded = result)
        Recorder.reprocess(HistoryManager.recording(""), "no-such-mode").then(result => reprocessed = result)
    }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return screen->property("cancelled").isValid() && screen->property("loaded").isValid()
            && screen->property("reprocessed").isValid();
    }, 5000)) << fixture.lastErrors().toStdString();

    struct Case { const char *property; bool ok; QString error; };
    const QList<Case> cases = {
        {"cancelled", true, {}},
        {"loaded", true, {}},
        {"reprocessed", false, "The mode no longer exists."},
    };
    for (const Case &c : cases) {
        const auto result = screen->property(c.property).value<CommandResult>();
        EXPECT_EQ(result.ok, c.ok) << c.property;
        EXPECT_EQ(result.error, c.error) << c.property;
    }
    EXPECT_TRUE(fixture.statsManager().hasLoaded());
}

TEST(CommandsTest, AnEditedModeIsSavedToItsFile)
{
    StateFixture fixture;
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property string error: "unset"
    property string key
    Component.onCompleted: {
        let mode = ModeManager.makeNewMode()
        mode.name = "Standup notes"
        mode.key = "standup"
        mode.type = ModeType.Note
        error = ModeManager.saveMode(mode)
        key = mode.key
        ModeManager.activeModeKey = "standup"
    }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    EXPECT_EQ(screen->property("error").toString(), "");
    const std::optional<Mode> stored = fixture.modeManager().mode(QStringLiteral("standup"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Standup notes");
    EXPECT_EQ(stored->type, ModeType::note);
    EXPECT_EQ(fixture.modeManager().activeModeKey(), "standup");
    fixture.modeManager().flush();
    EXPECT_TRUE(QFile::exists(fixture.modesPath() + "/standup.json"));
}

TEST(CommandsTest, AModeWhoseKeyCannotNameAFileIsRefusedWithItsMessage)
{
    StateFixture fixture;
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property string error
    Component.onCompleted: {
        let mode = ModeManager.makeNewMode()
        mode.key = "../escape"
        error = ModeManager.saveMode(mode)
    }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    EXPECT_FALSE(screen->property("error").toString().isEmpty());
    EXPECT_FALSE(fixture.modeManager().mode(QStringLiteral("../escape")).has_value());
}
