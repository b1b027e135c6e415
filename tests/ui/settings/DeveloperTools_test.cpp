// The developer sheet: finding its language models, seeding modes by name, and a reset that
// asks first and then leaves no recording, database file, mode, preference or Vault item.
#include "support/history/RecordingFixtures.h"
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/Vault.h"
#include "history/DatabaseManager.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "shell/stores/ModeManager.h"
#include "ui/settings/DeveloperTools.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// Model lookup and mode seeding are checked on plain lists first, then the same tools run against
// a StateFixture's stores and through the settings sheet in a ScreenRig. The list tests build
// their models with language() and catalogueWith(), so they need no stores. In the later tests the
// fixture is created before the rig, and the effects of a click are read back through the
// fixture's managers, paths and settings. The reset test also swaps the terminate hook before it
// clicks, since a confirmed reset ends by calling it.
Model language(const QString &id, const QString &name)
{
    Model m;
    m.id = id;
    m.name = name;
    m.type = ModelType::language;
    return m;
}

// The extra models go last, so a built-in language model that matched the same name would be found
// before them.
QList<Model> catalogueWith(const QList<Model> &extra)
{
    QList<Model> models = Model::cloudVoiceModels() + Model::localVoiceModels();
    for (const Model &m : Model::languageModels())
        models.append(m);
    return models + extra;
}

} // namespace

TEST(DeveloperTools, LanguageModelsAreFoundByNameOrByIdentifier)
{
    EXPECT_EQ(developer::normalizedModelName("GPT 5.6 Luna"), "gpt56luna");
    EXPECT_EQ(developer::normalizedModelName("Gemini 3.7 Flash"), "gemini37flash");
    // Stripped like a name, the first identifier reads gemini37flashpreview, which contains
    // gemini37flash without being equal to it. A partial match on the identifier is therefore
    // enough, and it beats the exact name of the second model because it stands earlier in the
    // list.
    const QList<Model> models = {language("gemini-3.7-flash-preview", "Preview"), language("g", "Gemini 3.7 Flash"),
                                 language("luna", "GPT 5.6 Luna")};
    // The earlier candidate wins, even when it matched by its identifier only.
    EXPECT_EQ(developer::findLanguageModel("Gemini 3.7 Flash", models)->id, "gemini-3.7-flash-preview");
    EXPECT_EQ(developer::findLanguageModel("GPT 5.6 Luna", models)->id, "luna");
    EXPECT_FALSE(developer::findLanguageModel("Nothing Like It", models));
    // A catalogue of voice models alone gives no seeds at all, not a shorter list.
    EXPECT_TRUE(developer::seedModes(Model::localVoiceModels()).isEmpty());
}

TEST(DeveloperTools, SeedingKeepsModesOfTheSameNameAndMakesTheOthers)
{
    const QList<developer::SeedMode> seeds = developer::seedModes(
        catalogueWith({language("luna", "GPT 5.6 Luna"), language("flash", "Gemini 3.7 Flash")}));
    ASSERT_EQ(seeds.size(), 4);
    Mode legalese;
    legalese.key = "KEEP";
    legalese.name = "Legalese Whisper";
    legalese.prompt = "my own";
    Mode other;
    other.key = "OTHER";
    other.name = "Something else";
    // The result follows the order of the seeds and not that of the existing modes: the kept mode
    // is passed second and comes back at index 3. The mode named "Something else" matches no seed
    // and is dropped, which keeps the count at 4.
    const QList<Mode> modes = developer::seededModes(seeds, {other, legalese});
    ASSERT_EQ(modes.size(), 4);
    // Comparing the whole mode shows that its key and its own prompt survive, not merely its name.
    EXPECT_EQ(modes[3], legalese);
    EXPECT_EQ(modes[0].name, "Valley N3");
    EXPECT_EQ(modes[0].type, ModeType::custom);
    EXPECT_TRUE(modes[0].languageModelEnabled);
    // 36 characters is the length of a UUID written without braces: 32 hexadecimal digits and 4
    // hyphens. The next check rules out lower-case letters.
    EXPECT_EQ(modes[0].key.size(), 36);
    EXPECT_EQ(modes[0].key, modes[0].key.toUpper());
    EXPECT_EQ(modes[2].languageModelID, "luna");
    EXPECT_EQ(modes[1].voiceModelID, "cohere-transcribe-coreml");
    EXPECT_EQ(modes[1].language, "en");
    // A second run reuses the modes the first one made.
    const QList<Mode> again = developer::seededModes(seeds, modes);
    EXPECT_EQ(again, modes);
}

TEST(DeveloperTools, WithoutTheTestLanguageModelsSeedingChangesNothing)
{
    StateFixture fixture;
    Mode mine;
    mine.key = "MINE";
    mine.name = "Mine";
    fixture.modeManager().setModes({mine});
    // The call takes no store, so its effect is read back through the fixture's mode manager. Had
    // a failed seeding still replaced the list, the key "MINE" checked below would be gone.
    EXPECT_FALSE(DeveloperTools::seedModes());
    EXPECT_EQ(DeveloperTools::downloadSeedModels(), 0);
    ASSERT_EQ(fixture.modeManager().modes().size(), 1);
    EXPECT_EQ(fixture.modeManager().modes().first().key, "MINE");
}

TEST(DeveloperTools, ResetAsksFirstThenLeavesNothingBehind)
{
    StateFixture fixture;
    const RecordingRepository &repository = fixture.historyManager().repository();
    repository.save(test::makeRecording(1, QDateTime::currentDateTimeUtc()));
    // The unnamed QFile closes at the end of the statement and leaves an empty file behind, enough
    // to make the modes folder non-empty before the reset.
    QFile(fixture.modesPath() + "/A.json").open(QIODevice::WriteOnly);
    fixture.defaults().setValue("colorSchemePreference", "Dark");
    fixture.sharedDefaults().setValue("keyboardLanguageOverride", "fr-ca");
    Vault::set("modeAPIKey.A", QJsonValue("sk-secret"));
    Vault::set("customModel.B", QJsonValue("another"));
    bool terminated = false;
    // The hook is replaced before the first click, so a confirmed reset sets a flag instead of
    // ending the test process.
    DeveloperTools::setTerminate([&] { terminated = true; });

    ScreenRig rig;
    rig.addImport("Sonavra.Settings");
    // The sheet where the settings present it, behind the developer button.
    ASSERT_TRUE(
        rig.load("SettingsView { anchors.fill: parent; showsDeveloperButton: true; debugSheetIsPresented: true }"));
    rig.click("resetRow");
    rig.settle();
    EXPECT_TRUE(ScreenRig::isShown(rig.find("resetConfirmation")));
    rig.saveBoth("settings", "settingsDebugView", "resetConfirmation");
    // Cancelling must close the question without touching the data, so the one saved recording is
    // counted again before the second, confirmed attempt.
    rig.click("cancelReset");
    rig.settle();
    EXPECT_FALSE(ScreenRig::isShown(rig.find("resetConfirmation")));
    EXPECT_EQ(repository.fetchRecent(10).size(), 1);

    rig.click("resetRow");
    rig.settle();
    rig.click("confirmReset");
    rig.settle();
    // The program ends once the keyring's items are gone, removed from a worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminated; }, 30000));
    // The lambda refers to the local flag, so it is taken out before that flag goes out of scope.
    DeveloperTools::setTerminate({});
    const QString database = fixture.databasePath();
    // In write-ahead mode SQLite keeps recent changes in the -wal file and its index in -shm.
    // Removing the main file alone could leave recordings readable on disk.
    for (const QString &file : {database, database + "-wal", database + "-shm"})
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    // The two folders end differently: the recordings folder is kept but emptied, while the modes
    // folder is removed altogether.
    EXPECT_TRUE(QDir(fixture.recordingsPath()).exists());
    EXPECT_TRUE(QDir(fixture.recordingsPath()).isEmpty());
    EXPECT_FALSE(QDir(fixture.modesPath()).exists());
    EXPECT_TRUE(fixture.defaults().allKeys().isEmpty());
    EXPECT_TRUE(fixture.sharedDefaults().allKeys().isEmpty());
    // The cache is dropped so that the two reads below cannot be answered from values remembered
    // since they were set.
    Vault::dropCache();
    EXPECT_FALSE(Vault::get("modeAPIKey.A"));
    EXPECT_FALSE(Vault::get("customModel.B"));
}

TEST(DeveloperTools, SeedAndDownloadRowsShowTheirMarkForAMoment)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.Settings");
    ASSERT_TRUE(
        rig.load("SettingsView { anchors.fill: parent; showsDeveloperButton: true; debugSheetIsPresented: true }"));
    QQuickItem *sheet = rig.find("settingsDebugView");
    ASSERT_TRUE(sheet);
    // The interval is set before the click that shows the mark. It has to outlast settling and the
    // visibility check, yet stay short enough for the mark to vanish within the wait at the end.
    sheet->setProperty("markInterval", 800);
    rig.click("seedModesRow");
    rig.settle();
    // The mark is looked up inside its row, so one with the same object name in another row cannot
    // be taken for it.
    QQuickItem *mark = rig.find("seedModesRow")->findChild<QQuickItem *>("doneMark");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    rig.saveBoth("settings", "settingsDebugView", "seeded");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mark->isVisible(); }, 30000));
}
