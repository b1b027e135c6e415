/*
 * Reads the state singletons from QML and compares them with the managers that the fixture
 * registered. One shared component holds a set of bindings; it is checked once in the starting
 * state and once after the managers were changed from C++. The other tests cover a singleton whose
 * object is absent from the registry and the numeric values that the enumerations have in QML.
 */
#include "support/state/StateFixture.h"

#include "shell/stores/Route.h"
#include "recording/recorder/Recorder.h"
#include "history/StatsManager.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateRegistry.h"

#include <QQmlApplicationEngine>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::StateFixture;

namespace {

// Every property is a binding, so reading it after a change shows whether the manager's change
// reached QML. Enumerations are compared inside QML and come out as Booleans; a name that did not
// resolve would make the comparison false, which fails where true is expected.
const QByteArray kReader = R"(
import QtQuick
import Sonavra.State
QtObject {
    property string activeModeKey: ModeManager.activeModeKey
    property int modeCount: ModeManager.modes.count
    property bool recorderReady: Recorder.recordingState === RecordingState.Ready
    property bool noError: Recorder.error === RecordingError.None
    property int routeDepth: RouteManager.depth
    property bool topIsStats: RouteManager.top.kind === RouteKind.Stats
    property bool onboarded: OnboardingManager.hasCompletedOnboarding
    property int historyCount: HistoryManager.recordings.count
    property int modelCount: ModelManager.models.count
    property bool weekRange: StatsManager.range === StatsRange.Week
    property bool noReturn: AppController.returnState === ReturnState.None
    property string appName: AppController.displayName
    property int vocabularyCount: SettingsManager.vocabulary.length
}
)";

} // namespace

TEST(StateRegistryTest, EverySingletonReadsTheRegisteredManager)
{
    StateFixture fixture;
    QObject *reader = fixture.loadComponent(kReader);
    ASSERT_TRUE(reader) << fixture.lastErrors().toStdString();

    EXPECT_EQ(reader->property("activeModeKey").toString(), fixture.modeManager().activeModeKey());
    // Compared with the manager's own count, so the test does not depend on how many modes a new
    // store starts with.
    EXPECT_EQ(reader->property("modeCount").toInt(), fixture.modeManager().modes().size());
    EXPECT_TRUE(reader->property("recorderReady").toBool());
    EXPECT_TRUE(reader->property("noError").toBool());
    EXPECT_EQ(reader->property("routeDepth").toInt(), 0);
    EXPECT_FALSE(reader->property("onboarded").toBool());
    EXPECT_EQ(reader->property("historyCount").toInt(), 0);
    EXPECT_GT(reader->property("modelCount").toInt(), 0) << "the built-in catalogue";
    EXPECT_TRUE(reader->property("weekRange").toBool());
    EXPECT_TRUE(reader->property("noReturn").toBool());
    EXPECT_EQ(reader->property("appName").toString(), "Sonavra");
}

TEST(StateRegistryTest, BindingsFollowTheManagers)
{
    StateFixture fixture;
    QObject *reader = fixture.loadComponent(kReader);
    ASSERT_TRUE(reader) << fixture.lastErrors().toStdString();

    // The changes run one after another, and the properties are read without waiting, so each
    // manager has to notify its bindings before its call returns.
    fixture.routeManager().navigate(Route::stats());
    fixture.onboardingManager().completeOnboarding();
    fixture.settingsManager().addVocabularyWord(QStringLiteral("Sonavra"));
    fixture.statsManager().setRange(StatsRange::month);
    Mode mode = fixture.modeManager().makeNewMode();
    mode.name = QStringLiteral("Letters");
    // The key is derived from the name, so the name is set first, and both must be final before
    // updateMode stores the mode.
    mode.key = fixture.modeManager().uniqueKey(mode.name);
    fixture.modeManager().updateMode(mode, 0);
    fixture.modeManager().setActiveMode(mode);

    EXPECT_EQ(reader->property("routeDepth").toInt(), 1);
    EXPECT_TRUE(reader->property("topIsStats").toBool());
    EXPECT_TRUE(reader->property("onboarded").toBool());
    EXPECT_EQ(reader->property("vocabularyCount").toInt(), 1);
    // The range starts as the week, as the test above checks, so false here means that the month
    // arrived.
    EXPECT_FALSE(reader->property("weekRange").toBool());
    EXPECT_EQ(reader->property("activeModeKey").toString(), mode.key);
    EXPECT_EQ(reader->property("modeCount").toInt(), fixture.modeManager().modes().size());
}

TEST(StateRegistryTest, AMissingObjectIsNamedInTheError)
{
    StateFixture fixture;
    // Takes the registered set and empties a single entry, so that the error can only concern the
    // recorder while the other objects stay available.
    StateObjects objects = StateRegistry::objects();
    objects.recorder = nullptr;
    StateRegistry::set(objects);

    QObject *reader = fixture.loadComponent(
        "import QtQuick\nimport Sonavra.State\nQtObject { property var r: Recorder }");
    // The component itself still loads. Only the property that refers to the singleton ends up
    // null, and the reason is found among the collected errors.
    ASSERT_TRUE(reader) << fixture.lastErrors().toStdString();
    EXPECT_FALSE(reader->property("r").value<QObject *>());
    EXPECT_TRUE(fixture.lastErrors().contains("The state object Recorder was not registered"))
        << fixture.lastErrors().toStdString();
}

TEST(StateRegistryTest, EnumerationsAreReachableByTheirCapitalisedNames)
{
    StateFixture fixture;
    QObject *reader = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property var values: [RecordingState.Complete, RecordingError.NoVoiceDetected, RecordingError.CloudModelsDisabled,
                          ReturnState.Automatic, StatsRange.AllTime, ModelType.Voice, EngineType.Ggml, ModeType.Meeting,
                          VoiceModelStatus.Downloading, RouteKind.Recording, Onboarding.ControlCenter,
                          Onboarding.CcLearnLiveActivity, VocabularyItemKind.Replacement, ModelLibraryFilter.Legacy]
}
)");
    ASSERT_TRUE(reader) << fixture.lastErrors().toStdString();
    const QVariantList values = reader->property("values").toList();
    // Paired with the QML list by position: RecordingState.Complete is 6,
    // RecordingError.NoVoiceDetected is 5, and so on to ModelLibraryFilter.Legacy, which is 8. A
    // value added to one list needs its partner at the same place in the other.
    const QList<int> expected = {6, 5, 8, 2, 2, 0, 1, 4, 3, 12, 1, 15, 1, 8};
    // The loop runs over the expected list and indexes the values with it, so a difference in
    // length has to stop the test here.
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i].toInt(), expected[i]) << "value " << i;
}
