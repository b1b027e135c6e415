// The active mode changed while the program runs with no home screen open (a first start shows
// onboarding): the keyboard picks another mode, and the program's recorder follows it. A fresh
// container, generated whisper.cpp models, the private PulseAudio server for the microphone.
#include "support/app/ProgramRig.h"

#include "foundation/AppEnvironment.h"
#include "foundation/records/Mode.h"
#include "foundation/records/Settings.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "models/Model.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

// Two modes on two installed voice models; the first is active at the start.
class ActiveModeRoad : public ProgramRig
{
protected:
    void SetUp() override
    {
        restorePulseMicrophone();
        ProgramRig::SetUp();
        writeWhisperModel(modelFile("tiny"));
        writeWhisperModel(modelFile("base"));
        Mode voice = Mode::defaultVoiceMode();
        voice.voiceModelID = QStringLiteral("tiny");
        writeMode(voice);
        notes = voice;
        notes.key = QStringLiteral("notes");
        notes.name = QStringLiteral("Notes");
        notes.voiceModelID = QStringLiteral("base");
        writeMode(notes);
        Settings settings;
        settings.modeKeys = {voice.key, notes.key};
        writeSettings(settings);
        keyboard = std::make_unique<DarwinNotifier>(DarwinNotifier::keyboardObservedKinds(),
                                                    AppEnvironment::hostBundleIdentifier(), dirs.container(),
                                                    runtime());
    }

    QString modelFile(const QString &id) const { return dataRoot() + "/support/ggml-" + id + ".bin"; }

    // The program has loaded the model file of this voice model into its engine.
    bool awaitLoaded(const QString &id, int timeoutMs = 60000)
    {
        const QString line = "Initializing context from: " + modelFile(id);
        return QTest::qWaitFor([&] { return primaryLog().contains(line) || primary.state() != QProcess::Running; },
                               timeoutMs)
               && primary.state() == QProcess::Running;
    }

    // What the keyboard does when the user taps another mode: it writes the shared state and
    // tells the app.
    void chooseOnTheKeyboard(const QString &key)
    {
        Portal portal(Portal::Source::keyboard, sharedStateFile(), keyboard.get());
        portal.update(true, [&](PortalState &state) { state.activeModeKey = key; });
    }

    QList<RecordingMetadata> storedRows() const
    {
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        return RecordingRepository(database, dataRoot() + "/documents/recordings").fetchRecent(10);
    }

    Mode notes;
    std::unique_ptr<DarwinNotifier> keyboard;
};

TEST_F(ActiveModeRoad, TheActiveModesModelWarmsUpAtStartAndAnotherModesWhenItIsChosen)
{
    startPrimary();
    // Once the modes and models are loaded the active mode's model is made ready for the first
    // take, though no home screen asked for it.
    ASSERT_TRUE(awaitLoaded("tiny")) << "the active mode's model was never warmed up";
    EXPECT_FALSE(primaryLog().contains(modelFile("base")));

    chooseOnTheKeyboard(notes.key);
    EXPECT_TRUE(awaitLoaded("base")) << "the chosen mode's model was never warmed up";
}

TEST_F(ActiveModeRoad, AModeChosenDuringATakeIsTheModeTheTakeIsStoredWith)
{
    startPrimary();
    ASSERT_TRUE(awaitLoaded("tiny"));
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));

    chooseOnTheKeyboard(notes.key);
    // The take adapts at once and the new mode's model is made ready while it records.
    ASSERT_TRUE(awaitLoaded("base"));
    ASSERT_TRUE(playIntoSink(jfk));
    const Run stop = run({"--intent", "toggle-recording"}, 120000);
    ASSERT_EQ(stop.code, 0) << stop.err.toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return storedRows().size() == 1; }, 60000));
    const RecordingMetadata row = storedRows().first();
    EXPECT_EQ(row.modeName, notes.name);
    std::optional<QString> baseName;
    for (const Model &model : Model::voiceModels())
        if (model.id == notes.voiceModelID)
            baseName = model.name;
    ASSERT_TRUE(baseName.has_value());
    EXPECT_EQ(row.voiceModelName, baseName);
}

} // namespace
