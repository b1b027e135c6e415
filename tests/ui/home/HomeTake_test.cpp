// One take as a user makes it on the home screen: a press held on the record button, speech
// played into the private PulseAudio server, the release, whisper.cpp on a generated model, and
// the result copied to the clipboard and announced in the header.
#include "support/state/StateFixture.h"
#include "support/Await.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/records/Mode.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "models/ModelManager.h"
#include "recording/recorder/Recorder.h"
#include "shell/stores/ModeManager.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/whisper/LocalTranscribers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using namespace sonavra::test;

TEST(HomeTake, AHeldPressRecordsSpeechAndCopiesTheResult)
{
    StateFixture fixture;
    registerLocalTranscribers(TranscriberRegistry::shared());
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin");
    await(fixture.modelManager().loadModels());
    ASSERT_TRUE(fixture.modelManager().installedVoiceModelIDs().contains("tiny"));
    Mode mode = Mode::defaultVoiceMode();
    mode.voiceModelID = QStringLiteral("tiny");
    fixture.modeManager().updateMode(mode, 0);
    fixture.modeManager().setActiveMode(mode);
    fixture.setMicrophoneAvailable(true);
    restorePulseMicrophone();

    ScreenRig rig;
    rig.addImport("Sonavra.Home");
    QQuickItem *root = rig.load("HomeView { }");
    ASSERT_TRUE(root);
    QQuickItem *button = rig.find("recordTouchArea");
    ASSERT_TRUE(button);
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();

    QTest::mousePress(&rig.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::recording; }, 10000));
    rig.settle();
    ASSERT_TRUE(playIntoSink(qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav"));
    rig.save("home", "take", "recording");
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);

    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::complete; }, 120000));
    rig.settle();
    ASSERT_TRUE(fixture.recorder().completedRecording().has_value());
    const QString text = fixture.recorder().completedRecording()->metadata.finalText();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    QObject *notices = root->property("notices").value<QObject *>();
    EXPECT_EQ(notices->property("text").toString(), "Copied to Clipboard");
    EXPECT_EQ(rig.find("transcriptText")->property("text").toString(), fixture.recorder().displayText());
    EXPECT_EQ(fixture.historyManager().repository().fetchRecent(5).size(), 1);
    rig.save("home", "take", "complete");
    await(fixture.recorder().endCaptureSession());
}
