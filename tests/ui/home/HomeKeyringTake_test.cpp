// Takes on the home screen in a mode whose language model's key is in a keyring that stops
// answering: a private Secret Service whose daemon the test pauses (SIGSTOP) and lets go on
// (SIGCONT), a press held on the record button while speech plays into the private PulseAudio
// server, whisper.cpp on a generated model, and the language model at a peer on 127.0.0.1.
#include "support/state/StateFixture.h"
#include "support/Await.h"
#include "support/LlmPeer.h"
#include "support/models/PeerModel.h"
#include "support/PrivateKeyring.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/Vault.h"
#include "foundation/records/Mode.h"
#include "language-models/VaultSecretItemStore.h"
#include "models/ModelManager.h"
#include "recording/recorder/Recorder.h"
#include "shell/stores/ModeManager.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/whisper/LocalTranscribers.h"

#include <QProcess>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using namespace sonavra::test;

namespace {

class HomeKeyringTake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.ok());
        ASSERT_TRUE(peer.started());
        // The custom model at the peer, saved as its editor saves one: its key in the keyring.
        ModelConfiguration model = peerLanguageModel(
            QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(peer.port())));
        model.APIKey = QStringLiteral("sk-peer-0123456789");
        ASSERT_TRUE(standardCustomLanguageModelService().save(model));
        Vault::dropCache(); // from now on the key is the keyring's to give

        writeSpeakingWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", WhisperShape{},
                                  "and so my fellow");
        registerLocalTranscribers(TranscriberRegistry::shared());
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        mode.languageModelEnabled = true;
        mode.languageModelProviderID = model.providerID;
        mode.languageModelID = model.id;
        fixture.modeManager().updateMode(mode, 0);
        fixture.modeManager().setActiveMode(mode);
        fixture.setMicrophoneAvailable(true);
        restorePulseMicrophone();
    }
    void TearDown() override { await(fixture.recorder().endCaptureSession()); }

    void showHome()
    {
        rig.addImport("Sonavra.Home");
        root = rig.load("HomeView { }");
        ASSERT_TRUE(root);
        QQuickItem *button = rig.find("recordTouchArea");
        ASSERT_TRUE(button);
        centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }

    // A press held on the record button while the speech plays, released after it.
    void take()
    {
        QTest::mousePress(&rig.window(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::recording; }, 60000));
        std::unique_ptr<QProcess> player = startPlayingIntoSink(qEnvironmentVariable("SONAVRA_THIRD_PARTY")
                                                                + "/whisper.cpp-1.9.3/samples/jfk.wav");
        ASSERT_TRUE(player);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == QProcess::NotRunning; }, 60000));
        QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const RecordingState state = fixture.recorder().recordingState();
                return state == RecordingState::complete || state == RecordingState::ready;
            },
            180000))
            << "the take did not end";
        rig.settle();
    }
    QString notice() const
    {
        QObject *notices = root->property("notices").value<QObject *>();
        return notices->property("hasNotice").toBool() ? notices->property("text").toString() : QString();
    }

    PrivateKeyring keyring; // first: before anything of the test asks the keyring
    LlmPeer peer{{route(QJsonObject{{"method", "POST"},
                                    {"path", "/v1/chat/completions"},
                                    {"headers", QJsonObject{{"Authorization", "Bearer sk-peer-0123456789"}}}},
                        QJsonObject{{"status", 200}, {"body", "openai/chat-stream.sse"}})}};
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;
    QPoint centre;
};

// Started while the keyring does not answer: the take keeps its words, and the header says why
// the language model was left out. Once the keyring answers, the next take gets the key and its
// text is rewritten, without a restart.
TEST_F(HomeKeyringTake, AKeyTheKeyringHoldsIsToldOnScreenAndUsedOnceItAnswers)
{
    ASSERT_TRUE(keyring.pause());
    await(fixture.modelManager().loadModels());
    showHome();

    ASSERT_NO_FATAL_FAILURE(take());
    ASSERT_TRUE(fixture.recorder().error().has_value());
    EXPECT_EQ(fixture.recorder().error()->kind(), RecordingError::llmProcessingFailed);
    EXPECT_EQ(notice(), QStringLiteral("AI processing error: the keyring did not answer, so the API key of the "
                                       "language model \"Peer model\" could not be read; the text is kept as "
                                       "transcribed"));
    ASSERT_TRUE(fixture.recorder().completedRecording().has_value());
    EXPECT_TRUE(fixture.recorder().completedRecording()->metadata.finalText().contains("and so my fellow"))
        << fixture.recorder().completedRecording()->metadata.finalText().toStdString();
    EXPECT_TRUE(peer.requests(0).isEmpty()) << "the model was asked without its key";
    rig.saveBoth("home", "keyring", "keyNotRead");

    ASSERT_TRUE(keyring.resume());
    ASSERT_NO_FATAL_FAILURE(take());
    EXPECT_FALSE(fixture.recorder().error().has_value()) << notice().toStdString();
    ASSERT_TRUE(fixture.recorder().completedRecording().has_value());
    EXPECT_EQ(fixture.recorder().completedRecording()->metadata.finalText(), QStringLiteral("Hallo Grüße 👋"));
    EXPECT_EQ(notice(), QStringLiteral("Copied to Clipboard"));
    EXPECT_FALSE(peer.requests().isEmpty());
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().toStdString();
}

} // namespace
