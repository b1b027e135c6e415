// Takes as a user makes them on the home screen: a press held on the record button, speech
// played into the private PulseAudio server (the wave follows its levels, a realtime mode shows
// live text while it plays), the release, whisper.cpp on a generated model, and the result
// copied to the clipboard and announced in the header.
#include "support/state/StateFixture.h"
#include "support/Await.h"
#include "support/PulseInput.h"
#include "support/SmallFileSystem.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using namespace sonavra::test;

namespace {

QString jfkWav()
{
    return qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";
}

// The home screen over the fixture, with the mode using the voice model of this id.
class HomeTake : public ::testing::Test
{
protected:
    // `languageModelID`: the custom language model the mode rewrites with, if any.
    void start(const QString &voiceModelID, bool realtime, const QString &languageModelID = {})
    {
        registerLocalTranscribers(TranscriberRegistry::shared());
        await(fixture.modelManager().loadModels());
        ASSERT_TRUE(fixture.modelManager().installedVoiceModelIDs().contains(voiceModelID));
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = voiceModelID;
        mode.realtimeOutput = realtime;
        if (!languageModelID.isEmpty()) {
            mode.languageModelEnabled = true;
            mode.languageModelProviderID = QStringLiteral("custom");
            mode.languageModelID = languageModelID;
        }
        fixture.modeManager().updateMode(mode, 0);
        fixture.modeManager().setActiveMode(mode);
        fixture.setMicrophoneAvailable(true);
        restorePulseMicrophone();

        rig.addImport("Sonavra.Home");
        root = rig.load("HomeView { }");
        ASSERT_TRUE(root);
        QQuickItem *button = rig.find("recordTouchArea");
        ASSERT_TRUE(button);
        centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }

    // Presses and holds the record button and plays the speech into the input; returns the player.
    std::unique_ptr<QProcess> pressAndSpeak()
    {
        QTest::mousePress(&rig.window(), Qt::LeftButton, {}, centre);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::recording; }, 30000));
        std::unique_ptr<QProcess> player = startPlayingIntoSink(jfkWav());
        EXPECT_TRUE(player);
        return player;
    }

    // Waits for the speech to end, releases the button and checks the result arrived as a user sees it.
    void releaseAndExpectTheResult(QProcess &player)
    {
        // Waited for with the event loop running: the recorder writes and transcribes on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(player.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(player.exitCode(), 0);
        QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::complete; }, 120000));
        rig.settle();
        ASSERT_TRUE(fixture.recorder().completedRecording().has_value());
        const RecordingMetadata &metadata = fixture.recorder().completedRecording()->metadata;
        const QString text = metadata.finalText();
        ASSERT_FALSE(text.isEmpty()) << metadata.duration << " ms, raw \"" << metadata.rawResult.toStdString() << "\"";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        QObject *notices = root->property("notices").value<QObject *>();
        EXPECT_EQ(notices->property("text").toString(), "Copied to Clipboard");
        EXPECT_EQ(fixture.historyManager().repository().fetchRecent(5).size(), 1);
    }

    void TearDown() override { await(fixture.recorder().endCaptureSession()); }

    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;
    QPoint centre;
};

// The tallest bar of the level wave, in pixels.
qreal tallestBar(ScreenRig &rig)
{
    qreal tallest = 0;
    for (QQuickItem *bar : rig.findAll("audioWaveBar"))
        tallest = std::max(tallest, bar->height());
    return tallest;
}

// What the live transcript shows, as plain text (its markup decoded).
QString shownLiveText(ScreenRig &rig)
{
    return QTextDocumentFragment::fromHtml(rig.find("realtimeText")->property("text").toString()).toPlainText();
}

} // namespace

TEST_F(HomeTake, AHeldPressRecordsSpeechAndCopiesTheResult)
{
    // Random weights: this seed gives text for the speech (others may filter every segment out).
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", {64, 2, 1, true, 4});
    start(QStringLiteral("tiny"), false);
    QQuickItem *wave = rig.find("audioWave");
    ASSERT_TRUE(wave);
    rig.settle();
    const qreal silent = tallestBar(rig);

    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    // The bars follow the levels the capture measures in the speech, well above silence.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tallestBar(rig) > std::max(silent * 4, wave->height() * 0.2); }, 30000))
        << "tallest bar " << tallestBar(rig) << " of " << wave->height();
    EXPECT_FALSE(fixture.recorder().waveformSamples().empty());
    rig.saveBoth("home", "take", "recording");
    releaseAndExpectTheResult(*player);
    EXPECT_EQ(rig.find("transcriptText")->property("text").toString(), fixture.recorder().displayText());
    rig.saveBoth("home", "take", "complete");
}

TEST_F(HomeTake, ARealtimeModeShowsLiveTextWhileTheSpeechPlays)
{
    // A streaming model of the speech layer; the layer reads whichever model family the file
    // holds, here a generated whisper.cpp model.
    const Model model = Model::parakeetV2();
    ASSERT_TRUE(model.supportsRealtime);
    ASSERT_TRUE(QDir().mkpath(*model.localURL()));
    writeWhisperModel(*model.localURL() + "/model.bin", {64, 2, 1, true, 4});
    start(model.id, true);
    QQuickItem *live = rig.find("realtimeText");
    ASSERT_TRUE(live);

    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    // Live text arrives and is drawn while the take is still recording and the speech plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.recorder().displayText().trimmed().isEmpty(); }, 30000));
    const QString firstWord = fixture.recorder().displayText().section(QLatin1Char(' '), 0, 0,
                                                                       QString::SectionSkipEmpty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLiveText(rig).contains(firstWord); }, 30000))
        << "shown \"" << shownLiveText(rig).toStdString() << "\", live \"" << firstWord.toStdString() << "\"";
    EXPECT_EQ(fixture.recorder().recordingState(), RecordingState::recording);
    EXPECT_EQ(player->state(), QProcess::Running);
    rig.saveBoth("home", "take", "live");
    releaseAndExpectTheResult(*player);
    // The finished take stays in the live transcript, as its final text.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownLiveText(rig).contains(fixture.recorder().displayText().trimmed()); }, 30000))
        << "shown \"" << shownLiveText(rig).toStdString() << "\", result \""
        << fixture.recorder().displayText().toStdString() << "\"";
    rig.saveBoth("home", "take", "liveComplete");
}

TEST_F(HomeTake, ATakeWhoseDiskFillsEndsWhileHeldAndTheHeaderSaysWhy)
{
    // The recordings folder has room for about two seconds of the eleven the user speaks: the
    // header says why the take ended while the speech still plays, the held press ends with the
    // take, and no empty recording reaches the history.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    Mount mount(fixture.recordingsPath(), "size=128k,mode=0700");
    ASSERT_TRUE(mount.ok);
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", {64, 2, 1, true, 4});
    start(QStringLiteral("tiny"), false);
    QQuickItem *notice = rig.find("homeNotice");
    ASSERT_TRUE(notice);
    const QString told = QStringLiteral("Recording failed: No space left on device");

    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->property("text").toString() == told; }, 60000))
        << notice->property("text").toString().toStdString();
    EXPECT_EQ(player->state(), QProcess::Running);
    EXPECT_NE(fixture.recorder().recordingState(), RecordingState::recording);
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return fixture.recorder().recordingState() == RecordingState::ready && !fixture.recorder().isTranscribing();
        },
        120000))
        << fixture.recorder().recordingStateName().toStdString();
    // The release started nothing, and the take still says why it ended.
    ASSERT_TRUE(fixture.recorder().error());
    EXPECT_EQ(fixture.recorder().error()->reason(), QStringLiteral("No space left on device"));
    EXPECT_TRUE(fixture.historyManager().repository().fetchRecent(5).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->state() == QProcess::NotRunning; }, 30000));
    await(fixture.recorder().endCaptureSession());
}

TEST_F(HomeTake, ATakeWhoseLanguageModelIsMissingSaysSoInTheHeaderAndCopiesTheTextAsTranscribed)
{
    // The mode rewrites with a custom model whose file is empty: the model is not in the library.
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", {64, 2, 1, true, 4});
    const QString models = fixture.dirs().path() + "/data/sonavra/support/models";
    ASSERT_TRUE(QDir().mkpath(models));
    QFile empty(models + "/peer-llm.json");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    start(QStringLiteral("tiny"), false, QStringLiteral("peer-llm"));
    ASSERT_TRUE(fixture.modelManager().customModels().isEmpty());
    QQuickItem *notice = rig.find("homeNotice");
    ASSERT_TRUE(notice);

    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == QProcess::NotRunning; }, 30000));
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fixture.recorder().recordingState() == RecordingState::complete; }, 120000));
    rig.settle();
    ASSERT_TRUE(fixture.recorder().completedRecording().has_value());
    const RecordingMetadata &stored = fixture.recorder().completedRecording()->metadata;
    EXPECT_FALSE(stored.llmResult);
    EXPECT_FALSE(stored.result.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored.result);
    const QString told = notice->property("text").toString();
    // The failure's own notice, not "Copied to Clipboard": the take did not pass as rewritten.
    EXPECT_TRUE(told.startsWith("AI processing error")) << told.toStdString();
    ASSERT_TRUE(fixture.recorder().error());
    EXPECT_TRUE(fixture.recorder().error()->localizedDescription().contains("is missing from the model library"))
        << fixture.recorder().error()->localizedDescription().toStdString();
    EXPECT_EQ(QFileInfo(models + "/peer-llm.json").size(), 0);
    rig.saveBoth("home", "take", "languageModelMissing");
}

namespace {

// The capture streams programs have open on the private server now (the remapped source's own
// stream on the sink's monitor, which has no client, left out).
qsizetype captureStreams()
{
    QProcess pactl;
    pactl.start("pactl", {"list", "short", "source-outputs"});
    pactl.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return std::count_if(lines.begin(), lines.end(),
                         [](const QString &line) { return line.section('\t', 2, 2) != QStringLiteral("-"); });
}

} // namespace

TEST_F(HomeTake, AMicrophoneThatGoesWhileTheSessionIsHeldRefusesTakesUntilItComesBack)
{
    // The switch holds the microphone between takes; the microphone is then taken away. The
    // session lets go of it, a tap is refused with the reason (never a take with no capture
    // behind it), and once it is back the next take records it and is transcribed.
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", {64, 2, 1, true, 4});
    start(QStringLiteral("tiny"), false);
    Recorder &recorder = fixture.recorder();
    QQuickItem *toggle = rig.find("microphoneToggle");
    QQuickItem *notice = rig.find("homeNotice");
    ASSERT_TRUE(toggle && notice);
    const QPoint toggleCentre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
    QTest::mouseClick(&rig.window(), Qt::LeftButton, {}, toggleCentre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.hasCaptureSession() && captureStreams() > 0; }, 60000));
    EXPECT_TRUE(toggle->property("isOn").toBool());

    std::optional<PulseInputsAway> away;
    away.emplace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.hasCaptureSession(); }, 60000))
        << "the session still claims the microphone";
    EXPECT_FALSE(toggle->property("isOn").toBool()) << "the switch still says the microphone is held";

    const QString told = QStringLiteral("Recording failed: no microphone input could be opened");
    for (const char *tap : {"first tap", "second tap"}) {
        QTest::mouseClick(&rig.window(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return notice->property("text").toString() == told && recorder.recordingState() == RecordingState::ready
                       && !recorder.isStarting();
            },
            60000))
            << tap << ": \"" << notice->property("text").toString().toStdString() << "\", "
            << recorder.recordingStateName().toStdString();
        EXPECT_EQ(captureStreams(), 0) << tap;
        EXPECT_FALSE(recorder.hasActiveTake()) << tap;
        // The notice goes with a tap, so that the next refusal is seen to come back.
        QTest::mouseClick(&rig.window(), Qt::LeftButton, {},
                          notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)).toPoint());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !root->property("notices").value<QObject *>()->property("hasNotice").toBool(); }, 30000))
            << tap;
    }
    // The refusal is still on screen as the next take begins: it goes as the take starts, not
    // once the take hears its first sound.
    QTest::mouseClick(&rig.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return notice->property("text").toString() == told && recorder.recordingState() == RecordingState::ready
                   && !recorder.isStarting();
        },
        60000));
    QObject *notices = root->property("notices").value<QObject *>();
    std::optional<bool> noticeAtStart;
    const QMetaObject::Connection watch = QObject::connect(&recorder, &Recorder::recordingStateChanged, [&] {
        if (recorder.recordingState() == RecordingState::initializing && !noticeAtStart)
            noticeAtStart = notices->property("hasNotice").toBool();
    });

    away.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QMediaDevices::audioInputs().isEmpty(); }, 30000));
    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    QObject::disconnect(watch);
    ASSERT_TRUE(noticeAtStart.has_value());
    EXPECT_FALSE(*noticeAtStart) << "the last refusal stands beside the new take";
    EXPECT_GT(captureStreams(), 0);
    releaseAndExpectTheResult(*player);
}

TEST_F(HomeTake, TheFirstTapAfterAFinishedTakeStartsTheNext)
{
    writeWhisperModel(fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin", {64, 2, 1, true, 4});
    start(QStringLiteral("tiny"), false);
    Recorder &recorder = fixture.recorder();
    std::unique_ptr<QProcess> player = pressAndSpeak();
    ASSERT_TRUE(player);
    releaseAndExpectTheResult(*player);
    // Finished, the result still announced: the button is ready and a tap starts a take.
    ASSERT_TRUE(rig.find("recordTouchArea")->isEnabled());
    QTest::mouseClick(&rig.window(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.recordingState() == RecordingState::recording; }, 30000))
        << recorder.recordingStateName().toStdString();
    await(recorder.cancel());
}
