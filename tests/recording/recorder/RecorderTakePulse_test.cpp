// Takes through the real capture engine from a private PulseAudio server: what is played into
// the null sink is what the recorder hears.
#include "support/recorder/RecorderRig.h"

#include "support/Await.h"
#include "support/PulseInput.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "transcription/TranscriptionError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

class RecorderTake : public ::testing::Test
{
protected:
    IsolatedDirs dirs;
    RecorderRig rig{dirs.path()};
    QString tone = dirs.path() + "/tone.wav";

    QString silence = dirs.path() + "/silence.wav";

    void SetUp() override
    {
        restorePulseMicrophone();
        writeTone(tone, 1.0, 0.5);
        writeTone(silence, 1.0, 0.0);
    }

    void TearDown() override { await(rig.recorder->endCaptureSession()); }

    // Plays the tone into the sink and waits until the take has it.
    void play(const QString &file = {}) { playHeard(file.isEmpty() ? tone : file, rig.recordingsPath); }

    void startTake(InvocationSource source = InvocationSource::app())
    {
        await(rig.recorder->startRecording(source));
        ASSERT_EQ(rig.recorder->recordingState(), RecordingState::recording);
    }

    QList<RecordingMetadata> rows() const { return rig.repository->fetchRecent(100); }
};

TEST_F(RecorderTake, AKeyboardTakeIsStoredAndHandedToTheKeyboard)
{
    startTake(InvocationSource::keyboard(QString("org.example.notes")));
    EXPECT_TRUE(rig.recorder->hasCaptureSession());
    EXPECT_TRUE(rig.shared().hasCaptureSession);
    EXPECT_EQ(rig.shared().recordingState, RecordingState::recording);
    play();
    const std::optional<QString> text = await(rig.recorder->stopRecording(true));
    ASSERT_EQ(text, rig.batch->text);

    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_EQ(rig.cues, (QList<RecorderCue>{RecorderCue::start, RecorderCue::stop}));
    ASSERT_EQ(rows().size(), 1);
    const RecordingMetadata row = rows().first();
    const QString folder = rig.recordingsPath + "/" + row.folderName;
    EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json"), row);
    EXPECT_TRUE(QFileInfo::exists(folder + "/output.wav"));
    EXPECT_EQ(rig.takeFolders(), QStringList{row.folderName});
    const PortalState shared = rig.shared();
    EXPECT_EQ(shared.recordingState, RecordingState::complete);
    ASSERT_TRUE(shared.pendingResult);
    EXPECT_EQ(shared.pendingResult->text, rig.batch->text);
    EXPECT_FALSE(rig.models.prepared.isEmpty());    // the mode's model is made resident again
    EXPECT_TRUE(rig.recorder->hasCaptureSession()); // the microphone stays open between takes
}

TEST_F(RecorderTake, AnAppTakeLeavesNoPendingResultAndASilentTakeSaysNoVoice)
{
    startTake();
    play(silence);
    await(rig.recorder->stopRecording(true));
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_EQ(rig.recorder->error(), RecordingError(RecordingError::noVoiceDetected));
    EXPECT_EQ(rig.cues.last(), RecorderCue::noResult);
    EXPECT_FALSE(rig.shared().pendingResult);
    EXPECT_TRUE(
        rig.awaitNotifications({DarwinNotification::noVoiceDetected}).contains(DarwinNotification::noVoiceDetected));
}

TEST_F(RecorderTake, CancellingATakeDiscardsItsAudio)
{
    startTake();
    play();
    await(rig.recorder->cancel());
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    EXPECT_TRUE(rig.takeFolders().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(rig.recorder->hasCaptureSession());
    EXPECT_EQ(rig.batch->calls, 0);
}

TEST_F(RecorderTake, AnEmptyTakeLeavesNoFolderRowOrNotice)
{
    startTake();
    rig.recorder->setRecordingState(RecordingState::paused, true); // nothing is written while paused
    EXPECT_EQ(rig.shared().recordingState, RecordingState::paused);
    playHeard(tone, {}); // nothing is written to wait for
    rig.notifications(50);
    await(rig.recorder->stopRecording(true));
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    EXPECT_FALSE(rig.recorder->error());
    EXPECT_TRUE(rig.takeFolders().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(rig.notifications().isEmpty());
    EXPECT_FALSE(rig.shared().pendingResult);
}

TEST_F(RecorderTake, TheIdleSessionIsReleasedAfterTheTimeout)
{
    rig.timeout = 5;
    startTake();
    EXPECT_EQ(rig.timing.sleeping(), 0); // no timer while recording
    await(rig.recorder->stopRecording(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.timing.sleeping() == 1; }, 30000));
    EXPECT_EQ(rig.timing.slept.last(), std::chrono::milliseconds(5000));
    rig.timing.advance(std::chrono::milliseconds(4000));
    QTest::qWait(50); // short of the timeout nothing happens: watched for a moment
    EXPECT_TRUE(rig.recorder->hasCaptureSession());
    rig.timing.advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.models.releases == 1; }, 30000));
    EXPECT_FALSE(rig.recorder->hasCaptureSession());
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    EXPECT_FALSE(rig.shared().hasCaptureSession);
    EXPECT_EQ(rig.models.releases, 1);
}

TEST_F(RecorderTake, AStoredTimeoutBeyondAnyChoiceStillMakesATimer)
{
    using std::chrono::milliseconds;
    const milliseconds longest(qint64(Recorder::longestInactivityTimeout * 1000));
    struct Case
    {
        double stored;
        milliseconds slept;
    };
    for (const Case &c : {Case{1e308, longest}, Case{std::numeric_limits<double>::infinity(), longest},
                          Case{std::numeric_limits<double>::quiet_NaN(), milliseconds(60000)}}) {
        SCOPED_TRACE(c.stored);
        rig.timeout = c.stored;
        startTake();
        const qsizetype before = rig.timing.slept.size();
        await(rig.recorder->stopRecording(true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.timing.slept.size() > before; }, 30000));
        EXPECT_EQ(rig.timing.slept.last(), c.slept);
        EXPECT_TRUE(rig.recorder->hasCaptureSession());
    }
}

TEST_F(RecorderTake, NeverMeansTheSessionStaysOpen)
{
    rig.timeout = -1;
    await(rig.recorder->toggleCaptureSession());
    EXPECT_TRUE(rig.recorder->hasCaptureSession());
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    QTest::qWait(50); // no timer is ever made: watched for a moment
    EXPECT_EQ(rig.timing.sleeping(), 0);
    await(rig.recorder->toggleCaptureSession()); // idle with an open session: ends it
    EXPECT_FALSE(rig.recorder->hasCaptureSession());
}

TEST_F(RecorderTake, RealtimeTextIsShownAndUsedWhenItHeardTheWholeTake)
{
    rig.useMode(localMode("live", "stream-1", true));
    startTake();
    ASSERT_TRUE(rig.recorder->activeTake()->realtimeSession);
    play();
    EXPECT_TRUE(rig.recorder->displayText().startsWith("heard ")) << rig.recorder->displayText().toStdString();
    // Another realtime mode with the same model, language and translation keeps the session.
    Mode sameModel = localMode("live2", "stream-1", true);
    const Mode previous = rig.modes->activeMode();
    rig.useMode(sameModel);
    rig.recorder->activeModeDidChange(previous);
    EXPECT_EQ(rig.realtime->sessions, 1);
    EXPECT_TRUE(rig.recorder->activeTake()->realtimeSessionCoversFullRecording);
    EXPECT_EQ(rig.recorder->activeTake()->request.mode.key, "live2");
    const std::optional<QString> text = await(rig.recorder->stopRecording(true));
    EXPECT_EQ(text, QString("live words"));
    EXPECT_EQ(rig.batch->calls, 0);
}

TEST_F(RecorderTake, SwitchingLanguageMidTakeRestartsTheSessionAndTranscribesTheFile)
{
    rig.useMode(localMode("live", "stream-1", true));
    startTake();
    play();
    EXPECT_FALSE(rig.recorder->displayText().isEmpty());
    const Mode previous = rig.modes->activeMode();
    rig.useMode(localMode("german", "stream-1", true, "de"));
    rig.recorder->activeModeDidChange(previous);
    EXPECT_EQ(rig.realtime->sessions, 2);
    EXPECT_FALSE(rig.recorder->activeTake()->realtimeSessionCoversFullRecording);
    EXPECT_EQ(rig.recorder->activeTake()->request.mode.language, "de");
    play();
    const std::optional<QString> text = await(rig.recorder->stopRecording(true));
    EXPECT_EQ(text, rig.batch->text); // from the file, not the restarted session
    EXPECT_EQ(rig.batch->calls, 1);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().finalText(), rig.batch->text);
}

// While a take is recorded its folder notes the mode it is to be transcribed with, which a
// start after a crash stores it under; once stored, meta.json holds the mode instead.
TEST_F(RecorderTake, ATakesFolderNotesItsModeUntilTheTakeIsStored)
{
    const auto noted = [](const QString &folder) {
        QFile note(folder + "/" + Recorder::takeModeFileName);
        return note.open(QIODevice::ReadOnly) ? std::optional<QString>(QString::fromUtf8(note.readAll()))
                                              : std::nullopt;
    };
    rig.useMode(localMode("live", "stream-1", true));
    startTake();
    const QString folder = QFileInfo(rig.recorder->activeTake()->request.audioURL).absolutePath();
    EXPECT_EQ(noted(folder), QString("live"));

    // A mode change the running session takes over, and one that restarts it.
    for (const Mode &next : {localMode("live2", "stream-1", true), localMode("german", "stream-1", true, "de")}) {
        const Mode previous = rig.modes->activeMode();
        rig.useMode(next);
        rig.recorder->activeModeDidChange(previous);
        EXPECT_EQ(noted(folder), next.name);
    }
    EXPECT_EQ(rig.realtime->sessions, 2);

    play();
    ASSERT_EQ(await(rig.recorder->stopRecording(true)), rig.batch->text);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().modeName, QString("german"));
    EXPECT_EQ(noted(folder), std::nullopt);
}

TEST_F(RecorderTake, AnInterruptionStopsTheTakeAndKeepsWhatWasRecorded)
{
    startTake();
    play();
    // The source going away mid-take interrupts capture.
    QProcess::execute("pactl", {"suspend-source", pulseMicrophone(), "1"});
    const bool stopped = QTest::qWaitFor([&] { return rig.recorder->recordingState() == RecordingState::complete; },
                                         30000);
    QProcess::execute("pactl", {"suspend-source", pulseMicrophone(), "0"});
    ASSERT_TRUE(stopped) << rig.recorder->recordingStateName().toStdString();
    EXPECT_EQ(rig.recorder->displayText(), rig.batch->text);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(RecorderTake, ATakeWhoseDiskFillsEndsAtOnceSaysWhyAndKeepsItsAudio)
{
    // The recordings folder has room for about two seconds of audio; the user speaks for six.
    // The take ends by itself when its audio stops reaching the disk, says why, and what was
    // heard is stored with its words, or kept for the next start when it cannot be.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    const QString speech = dirs.path() + "/long-tone.wav";
    const QString quiet = dirs.path() + "/long-silence.wav";
    writeTone(speech, 6.0, 0.5);
    writeTone(quiet, 6.0, 0.0);
    struct Case
    {
        const char *name;
        bool heard;            // the take holds speech
        bool roomForStore;     // the disk has room again before the take is stored
        bool reachable = true; // the voice service answers
    };
    const Case cases[] = {
        {"room again, but no words heard", false, true},
        {"the disk stays full", true, false},
        {"room again before the store", true, true},
        {"room again, but the voice service cannot be reached", true, true, false},
    };
    const QString reason = QStringLiteral("No space left on device");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mount mount(rig.recordingsPath, "size=256k,mode=0700");
        ASSERT_TRUE(mount.ok);
        const QString filler = rig.recordingsPath + "/filler";
        {
            QFile room(filler);
            ASSERT_TRUE(room.open(QIODevice::WriteOnly));
            ASSERT_EQ(room.write(QByteArray(128 * 1024, '\0')), 128 * 1024);
        }
        rig.batch->duringTranscription = [&] {
            if (c.roomForStore)
                QFile::remove(filler);
            if (!c.reachable)
                throw TranscriptionError(TranscriptionError::networkUnavailable);
        };
        rig.cues.clear();
        startTake(InvocationSource::keyboard(QString("org.example.notes")));
        const std::unique_ptr<QProcess> player = startPlayingIntoSink(c.heard ? speech : quiet);
        ASSERT_TRUE(player);
        // Never stopped by the test: the failed write ends the take.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return rig.recorder->recordingState() != RecordingState::recording; }, 60000));
        ASSERT_TRUE(rig.recorder->error());
        EXPECT_EQ(rig.recorder->error()->kind(), RecordingError::recordingFailed);
        EXPECT_EQ(rig.recorder->error()->reason(), reason);
        EXPECT_EQ(rig.cues.value(1), RecorderCue::stop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.recorder->isTranscribing(); }, 60000));
        player->waitForFinished(30000);

        // Whatever came after, the take says why it ended.
        ASSERT_TRUE(rig.recorder->error());
        EXPECT_EQ(rig.recorder->error()->reason(), reason);
        EXPECT_EQ(rig.shared().failureReason, std::optional<QString>(reason));
        const QStringList folders = rig.takeFolders();
        ASSERT_EQ(folders.size(), 1);
        const QString folder = rig.recordingsPath + "/" + folders.first();
        EXPECT_GT(QFileInfo(folder + "/output.wav").size(), 16000);
        if (c.heard && c.roomForStore && c.reachable) {
            ASSERT_EQ(rows().size(), 1);
            EXPECT_EQ(rows().first().finalText(), rig.batch->text);
            EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json"), rows().first());
            EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
            ASSERT_TRUE(rig.shared().pendingResult);
            EXPECT_EQ(rig.shared().pendingResult->text, rig.batch->text);
        } else {
            // No recording without its words: the folder waits for the next start, with no
            // meta.json at all.
            EXPECT_TRUE(rows().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder + "/meta.json"));
            EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
            EXPECT_FALSE(rig.shared().pendingResult);

            // The next start, once the disk has room: what reached it is stored and
            // transcribed once.
            QFile::remove(filler);
            rig.batch->duringTranscription = nullptr;
            rig.recorder->recoverInterruptedTakes();
            await(rig.recorder->transcribeKeptTakes());
            ASSERT_EQ(rows().size(), 1);
            EXPECT_EQ(rows().first().folderName, folders.first());
            EXPECT_EQ(rows().first().finalText(), c.heard ? rig.batch->text : QString());
            EXPECT_GT(rows().first().duration, 1000);
            EXPECT_FALSE(QFileInfo::exists(folder + "/" + Recorder::untranscribedMarkerName));
        }
        // Gone with the small file system: the next case starts afresh, once what is still on its
        // way through the sink has passed.
        for (const RecordingMetadata &row : rows())
            rig.repository->deleteRecording(row);
        ASSERT_TRUE(playIntoSink(silence));
    }
}

TEST_F(RecorderTake, StoppingWhileStartingCancelsTheStartSilently)
{
    auto starting = rig.recorder->startRecording(InvocationSource::keyboard());
    ASSERT_EQ(rig.recorder->recordingState(), RecordingState::initializing);
    const std::optional<QString> text = await(rig.recorder->stopRecording(true));
    await(std::move(starting));
    EXPECT_FALSE(text);
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    EXPECT_TRUE(rig.cues.isEmpty());
    EXPECT_TRUE(rig.takeFolders().isEmpty());
}

TEST_F(RecorderTake, TheLiveActivityFollowsTheCaptureSession)
{
    EXPECT_TRUE(rig.liveActivities->center().activities().isEmpty());
    startTake();
    const QList<LiveActivity> shown = rig.liveActivities->center().activities();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().isShown());
    play();
    await(rig.recorder->stopRecording(true));
    EXPECT_EQ(rig.liveActivities->center().activities(), shown); // the microphone is still open
    await(rig.recorder->endCaptureSession());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.liveActivities->center().activities().isEmpty(); }, 30000));
}

TEST_F(RecorderTake, AShortcutTakeBeginsAlsoWhenItsActivityIsNeverShown)
{
    // The activity program never gets to show it: every activity stays pending.
    const QString file = rig.liveActivities->center().filePath();
    rig.activityChanged = [file] {
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite))
            return;
        QByteArray json = f.readAll();
        json.replace(R"("state":"active")", R"("state":"pending")");
        f.resize(0);
        f.write(json);
    };
    QElapsedTimer clock;
    clock.start();
    startTake(InvocationSource::shortcut());
    EXPECT_GE(clock.elapsed(), 1000); // the wait ran out
    EXPECT_EQ(rig.cues, QList<RecorderCue>{RecorderCue::start});
    play();
    EXPECT_EQ(await(rig.recorder->stopRecording(true)), rig.batch->text);
}

TEST_F(RecorderTake, AShortcutTakeWaitsNoLongerThanItsActivityTakesToShow)
{
    // The microphone is open and heard already: a start that must open it also waits until it
    // hears, which is not the activity's wait.
    await(rig.recorder->toggleCaptureSession());
    ASSERT_TRUE(rig.recorder->hasCaptureSession());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.recorder->waveformSamples().empty(); }, 30000));
    QElapsedTimer clock;
    clock.start();
    startTake(InvocationSource::shortcut());
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(rig.liveActivities->center().activities().size(), 1); // requested once, then reused
}

TEST_F(RecorderTake, TheScreenStaysAwakeWhileCapturingAndATaskIsHeldUntilIdle)
{
    EXPECT_TRUE(rig.backgroundTasks.empty());
    startTake();
    ASSERT_EQ(rig.backgroundTasks.size(), 1u);
    EXPECT_EQ(rig.backgroundTasks[0].name, "sonavra.recording");
    EXPECT_EQ(rig.recorder->backgroundTask(), rig.backgroundTasks[0].id);
    rig.recorder->setRecordingState(RecordingState::paused, true);
    rig.recorder->setRecordingState(RecordingState::recording, true);
    play();
    bool heldWhileProcessing = false;
    rig.batch->duringTranscription = [&] { heldWhileProcessing = rig.openBackgroundTasks().size() == 1; };
    await(rig.recorder->stopRecording(true));
    EXPECT_TRUE(heldWhileProcessing);
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_EQ(rig.backgroundTasks.size(), 1u); // one task for the whole take
    EXPECT_TRUE(rig.openBackgroundTasks().empty());
    EXPECT_EQ(rig.recorder->backgroundTask(), 0u);
    // initializing, recording, paused, recording: kept awake; processing, complete: may lock.
    EXPECT_EQ(rig.idleTimerDisabled, (QList<bool>{true, true, true, true, false, false}));
}

TEST_F(RecorderTake, AnExpiredBackgroundTaskOnlyLosesItsIdentifier)
{
    startTake();
    ASSERT_EQ(rig.backgroundTasks.size(), 1u);
    rig.backgroundTasks[0].expiration();
    EXPECT_TRUE(rig.backgroundTasks[0].ended);
    EXPECT_EQ(rig.recorder->backgroundTask(), 0u);
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::recording);
    play();
    EXPECT_EQ(await(rig.recorder->stopRecording(true)), rig.batch->text);
    EXPECT_EQ(rows().size(), 1);
    // The next change while not idle asked for a fresh task, which the delivery ended.
    ASSERT_EQ(rig.backgroundTasks.size(), 2u);
    EXPECT_TRUE(rig.openBackgroundTasks().empty());
}

} // namespace
