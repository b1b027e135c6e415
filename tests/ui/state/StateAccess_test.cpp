// What the screens' C++ helpers read and ask through the state layer: over real managers, and
// with nothing registered (a helper made by a test host or before the program filled the
// registry answers as an empty program and changes nothing).
#include "support/state/StateFixture.h"

#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateAccess.h"
#include "ui/state/StateRegistry.h"

#include <QJSEngine>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;
using sonavra::test::StateFixture;

TEST(StateAccessTest, WithNothingRegisteredReadsAreEmptyAndCommandsDoNothing)
{
    // The registry is shared by the whole process, so it is emptied explicitly, and no
    // StateFixture is created here.
    StateRegistry::clear();
    EXPECT_TRUE(StateAccess::modes().isEmpty());
    EXPECT_FALSE(StateAccess::mode(QStringLiteral("voice")));
    // A caller gets a usable mode even without a manager: the default one stands in for the active
    // mode.
    EXPECT_EQ(StateAccess::activeMode().key, Mode::defaultMode().key);
    EXPECT_TRUE(StateAccess::modesFolder().isEmpty());
    EXPECT_TRUE(StateAccess::allModels().isEmpty());
    EXPECT_EQ(StateAccess::voiceModelStatus(Model::n3Voice()), VoiceModelStatusEnum::Ready);
    EXPECT_TRUE(StateAccess::favoriteModelIDs().isEmpty());
    EXPECT_TRUE(StateAccess::recordingsPath().isEmpty());
    EXPECT_FALSE(StateAccess::organizationPolicy());
    EXPECT_FALSE(StateAccess::deleteAllRecordings());
    EXPECT_FALSE(StateAccess::removeHistoryFiles());
    EXPECT_FALSE(StateAccess::renameSpeaker(RecordingMetadata{}, 1, QStringLiteral("Ann")));
    EXPECT_FALSE(StateAccess::canReprocess());
    bool refused = false;
    // co_await needs a coroutine around it, and a test body is not one. The captures live in the
    // lambda object and not in the coroutine's frame, so the lambda is a named variable that
    // outlives the task.
    auto rerun = [&]() -> QCoro::Task<void> {
        try {
            co_await StateAccess::reprocess(Recording{}, Mode::defaultMode());
        } catch (const std::runtime_error &) {
            refused = true;
        }
    };
    const QCoro::Task<void> run = rerun(); // refused before it first waits
    EXPECT_TRUE(refused);
    // These commands return nothing to compare; the check is that they come back without a manager
    // to act on.
    StateAccess::updateMode(Mode::defaultMode());
    StateAccess::setModes({Mode::defaultMode()});
    StateAccess::removeCustomModel(QStringLiteral("any"));

    // A QML type that needs a store it cannot have tells its engine which one.
    QJSEngine engine;
    EXPECT_EQ(StateAccess::requireAppGroupDefaults(&engine, "KeyFeedback"), nullptr);
    EXPECT_TRUE(engine.hasError());
}

TEST(StateAccessTest, ReplacedModesKeepTheActiveOneWhenItIsAmongThem)
{
    struct Case
    {
        const char *name;
        bool keepsActive;
    };
    const Case cases[] = {{"the active mode is among the new ones", true}, {"the active mode is gone", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so the second does not start with the modes and the active
        // mode of the first.
        StateFixture fixture;
        ModeManager &manager = fixture.modeManager();
        Mode notes = manager.makeMode(ModeType::note);
        Mode letters = manager.makeMode(ModeType::email);
        // Both modes are stored before one is made active, and the active one is the second, so
        // keeping it cannot be confused with picking the first of the new list.
        manager.updateMode(notes, 0);
        manager.updateMode(letters, 0);
        manager.setActiveMode(letters);

        // Without letters the list holds only notes, so the active mode has to move there; with
        // both, letters stays active although notes comes first.
        const QList<Mode> replaced = c.keepsActive ? QList<Mode>{notes, letters} : QList<Mode>{notes};
        StateAccess::setModes(replaced);
        EXPECT_EQ(StateAccess::modes().size(), replaced.size());
        EXPECT_EQ(StateAccess::activeMode().key, c.keepsActive ? letters.key : notes.key);
    }
}

TEST(StateAccessTest, ARemovedCustomModelLeavesTheFavourites)
{
    StateFixture fixture;
    ModelConfiguration configuration;
    // The id and the modelID below differ on purpose in this test's data: favourites refer to a
    // custom model by its id.
    configuration.id = QStringLiteral("HOUSE-1");
    configuration.name = QStringLiteral("House model");
    configuration.providerID = QStringLiteral("openai");
    configuration.modelID = QStringLiteral("house-1");
    ASSERT_TRUE(StateAccess::addCustomModel(configuration));
    fixture.settingsManager().addFavoriteModelID(configuration.id);
    // Asserted before the removal, because the last check would also hold if the favourite had
    // never been added.
    ASSERT_TRUE(StateAccess::favoriteModelIDs().contains(configuration.id));

    // One call has to clean up two places: the custom models and the favourites kept in the
    // settings.
    StateAccess::removeCustomModel(configuration.id);
    EXPECT_TRUE(StateAccess::customModels().isEmpty());
    EXPECT_FALSE(StateAccess::favoriteModelIDs().contains(configuration.id));
}
