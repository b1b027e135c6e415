/*
 * Runs small QML components against a StateFixture to check that commands called from QML reach
 * the C++ managers behind them. Each test loads its component from inline source, lets it call the
 * managers on completion or through a function, and keeps the results in the component's
 * properties. The C++ side then compares those properties with the state of the managers
 * themselves. Engine errors are gathered by the fixture and printed when a component fails to
 * load. Where a command needs a certain recorder state, the test sets that state first and calls
 * the QML function afterwards.
 */
#include "support/state/StateFixture.h"

#include "history/StatsManager.h"
#include "shell/stores/ModeManager.h"
#include "models/ModelManager.h"
#include "recording/recorder/Recorder.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/SettingsManager.h"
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
    // The three `var` properties start undefined, which C++ sees as an invalid QVariant. Each
    // becomes valid when its `then` callback stores a result, so this waits for all three, in
    // whatever order they finish.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return screen->property("cancelled").isValid() && screen->property("loaded").isValid()
                   && screen->property("reprocessed").isValid();
        },
        30000))
        << fixture.lastErrors().toStdString();

    struct Case
    {
        const char *property;
        bool ok;
        QString error;
    };
    // The failed command is expected to resolve as well, with `ok` false and a message, so the QML
    // side needs no separate path for errors.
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
    // The result seen in QML must match what really happened: the manager itself has loaded.
    EXPECT_TRUE(fixture.statsManager().hasLoaded());
}

TEST(CommandsTest, AnEditedModeIsSavedToItsFile)
{
    StateFixture fixture;
    // `error` starts as "unset", so the empty string checked below can only come from saveMode()
    // and means success. The mode is made active after it has been saved, when its key is known to
    // the manager.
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
    // Looks the mode up by the key set in QML. The optional must hold a value before the fields
    // are read through it.
    const std::optional<Mode> stored = fixture.modeManager().mode(QStringLiteral("standup"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Standup notes");
    EXPECT_EQ(stored->type, ModeType::note);
    EXPECT_EQ(fixture.modeManager().activeModeKey(), "standup");
    // Flushed before the disk is examined, so the check does not depend on when the manager would
    // write by itself. The file takes its name from the key.
    fixture.modeManager().flush();
    EXPECT_TRUE(QFile::exists(fixture.modesPath() + "/standup.json"));
}

// Modes are stored as the key plus ".json" in the modes folder, so the key "../escape" would point
// to a file one folder higher. The save must return a message and must not leave the mode in the
// manager either.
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

TEST(CommandsTest, ScreenCommandsReachTheManagers)
{
    StateFixture fixture;
    // The work sits in run() and not in the completion handler, because pausing needs a running
    // take, which the test sets up after loading. The mode's name is looked up in capitals with
    // spaces and a line break around it, so the match must ignore both. `page` is a binding and
    // follows the onboarding flow as run() moves it.
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property string created
    property string matched
    property string customId
    property int sections: OnboardingManager.progressSectionCount
    property int page: OnboardingManager.flow.page
    function run() {
        let meeting = ModeManager.createMode(ModeType.Meeting)
        ModeManager.saveMode(meeting)
        created = meeting.name
        matched = ModeManager.modeMatching("  " + meeting.name.toUpperCase() + "\n").key
        let config = ModelManager.customModelConfiguration()
        config.name = "House model"
        config.providerID = "openai"
        config.modelID = "house-1"
        config.hostURL = "127.0.0.1"
        config.hostPort = 8080
        config.apiKey = "sk-local"
        config.format = ModelFormat.OpenAI
        customId = ModelManager.addCustomModel(config)
        SettingsManager.addFavoriteModelID(customId)
        SettingsManager.removeFavoriteModelID(customId)
        AppController.pauseRecording()
        OnboardingManager.advancePage()
        OnboardingManager.advancePage()
        OnboardingManager.goBack()
        RouteManager.navigate(RouteKind.Vocabulary)
        RouteManager.navigate(RouteKind.Stats)
        RouteManager.pop()
    }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    EXPECT_GT(screen->property("sections").toInt(), 0);
    // Must come before run(): pauseRecording() changes nothing unless a take is running.
    fixture.recorder().setRecordingState(RecordingState::recording, false);
    QMetaObject::invokeMethod(screen, "run");
    // An exception thrown in the QML function does not reach the C++ caller, so the collected
    // errors are checked for one before the results are trusted.
    EXPECT_TRUE(fixture.lastErrors().isEmpty()) << fixture.lastErrors().toStdString();

    const QString created = screen->property("created").toString();
    EXPECT_EQ(created, "Meeting");
    const std::optional<Mode> stored = fixture.modeManager().mode(created);
    ASSERT_TRUE(stored);
    // The padded, upper-case name led to the same mode as the plain name does here.
    EXPECT_EQ(screen->property("matched").toString(), stored->key);

    const QString customId = screen->property("customId").toString();
    ASSERT_FALSE(customId.isEmpty());
    const auto custom = std::find_if(fixture.modelManager().customModels().begin(),
                                     fixture.modelManager().customModels().end(),
                                     [&](const Model &m) { return m.id == customId; });
    // The iterator is read below, which is valid only if the model was found.
    ASSERT_NE(custom, fixture.modelManager().customModels().end());
    EXPECT_EQ(custom->name, "House model");
    EXPECT_EQ(custom->hostPort, 8080);
    // The id was added and then removed, so it must not be left among the favourites.
    EXPECT_FALSE(fixture.settingsManager().favoriteModelIDs().contains(customId));

    EXPECT_EQ(fixture.recorder().recordingState(), RecordingState::paused);
    // Two steps forward and one back leave the flow on page 1.
    EXPECT_EQ(screen->property("page").toInt(), 1);
    // Vocabulary and then Stats were opened and one entry was popped, so only the first remains.
    // The depth is checked before the path's first entry is read.
    ASSERT_EQ(fixture.routeManager().depth(), 1);
    EXPECT_EQ(fixture.routeManager().path().first().kind, Route::Case::vocabulary);
}

// Screens reach the take's state only through the controller: the recorder's own state setter is
// not a command of theirs, and pause and resume leave a take that is neither running nor paused
// as it is.
TEST(CommandsTest, PauseAndResumeGoThroughTheControllerOnly)
{
    StateFixture fixture;
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    function setDirectly() { Recorder.setRecordingState(RecordingState.Paused, true) }
    function pause() { AppController.pauseRecording() }
    function resume() { AppController.resumeRecording() }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();

    fixture.recorder().setRecordingState(RecordingState::recording, false);
    // The call is meant to fail. The recorder keeps its state, and the engine's error names the
    // method that QML could not call.
    QMetaObject::invokeMethod(screen, "setDirectly");
    EXPECT_EQ(fixture.recorder().recordingState(), RecordingState::recording);
    EXPECT_TRUE(fixture.lastErrors().contains("setRecordingState")) << fixture.lastErrors().toStdString();

    struct Case
    {
        RecordingState before;
        const char *command;
        RecordingState after;
    };
    // Only the first two cases change the state: a running take pauses and a paused one resumes.
    // In the other six the command must do nothing, whether the take is already in the wanted
    // state or is neither running nor paused.
    const Case cases[] = {
        {RecordingState::recording, "pause", RecordingState::paused},
        {RecordingState::paused, "resume", RecordingState::recording},
        {RecordingState::paused, "pause", RecordingState::paused},
        {RecordingState::recording, "resume", RecordingState::recording},
        {RecordingState::ready, "pause", RecordingState::ready},
        {RecordingState::ready, "resume", RecordingState::ready},
        {RecordingState::processing, "pause", RecordingState::processing},
        {RecordingState::initializing, "resume", RecordingState::initializing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(int(c.before)));
        // Sets the starting state from C++ in each round, so no case depends on how the one before
        // it ended.
        fixture.recorder().setRecordingState(c.before, false);
        QMetaObject::invokeMethod(screen, c.command);
        EXPECT_EQ(fixture.recorder().recordingState(), c.after);
    }
}
