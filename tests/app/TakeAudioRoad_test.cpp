// Every take keeps every second of its audio, through the real program: shares that arrive
// together, the first take after a start, and quits by signal during a take or a share. A
// fresh container, a generated whisper.cpp model, the private PulseAudio server for the
// microphone.
#include "support/app/ProgramRig.h"

#include "foundation/Disk.h"
#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioFileReader.h"
#include "shell/app/SingleInstance.h"
#include "shell/bridge/ActivityCenter.h"
#include "support/PulseInput.h"
#include "support/SmallFileSystem.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class TakeAudioRoad : public ProgramRig
{
protected:
    void SetUp() override
    {
        restorePulseMicrophone();
        ProgramRig::SetUp();
        // A decoder that says its sentence with confidence: quick, and never empty.
        writeSpeakingWhisperModel(dataRoot() + "/support/ggml-tiny.bin", WhisperShape{}, "and so my fellow");
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        // The tones and speech played into the sink go on while the program records.
        mode.mediaPlaybackBehavior = MediaPlaybackBehavior::mix;
        writeMode(mode);
    }

    QString recordings() const { return dataRoot() + "/documents/recordings"; }

    QList<RecordingMetadata> rows() const
    {
        const QString file = dataRoot() + "/support/database/sonavra.sqlite";
        if (!QFile::exists(file))
            return {}; // the program has not made it yet
        DatabaseManager database(file);
        RecordingRepository repository(database, recordings());
        return repository.fetchRecent(1000);
    }

    QStringList takeFolders() const { return QDir(recordings()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // Frames of the take's audio (16 kHz).
    qint64 framesOf(const RecordingMetadata &row) const
    {
        try {
            return qint64(AudioFileReader::readNow(recordings() + "/" + row.folderName + "/output.wav").size());
        } catch (const std::exception &) {
            return 0;
        }
    }

    // A copy in the container as the share program leaves one: `seconds` of jfk.wav.
    QString makeCopy(const QString &name, double seconds) const
    {
        const QString copy = sharedCopyName(name);
        EXPECT_EQ(QProcess::execute("sox", {jfk, copy, "trim", "0", QString::number(seconds)}), 0);
        return copy;
    }

    bool signalPrimary(int signalNumber) { return ::kill(pid_t(primary.processId()), signalNumber) == 0; }

    // After a quit: the socket may stay when the program died; the next start must not see it.
    void forgetPrimary()
    {
        if (primary.state() != QProcess::NotRunning) {
            primary.kill();
            primary.waitForFinished(5000);
        }
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }

    void expectNothingClaimsToRun()
    {
        const PortalState state = sharedState();
        EXPECT_FALSE(state.hasCaptureSession);
        EXPECT_TRUE(isIdle(state.recordingState)) << rawValue(state.recordingState).toStdString();
        const QList<LiveActivity> all = ActivityCenter(dirs.container()).activities();
        EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const LiveActivity &a) { return a.isShown(); }));
    }

    // Every row has a folder of its own whose audio is as long as the row says, with text.
    void expectEveryRowHasItsOwnAudio(const QList<RecordingMetadata> &stored, qint64 expectedFrames)
    {
        QSet<QString> seen;
        for (const RecordingMetadata &row : stored) {
            SCOPED_TRACE(row.folderName.toStdString());
            EXPECT_FALSE(seen.contains(row.folderName)) << "two rows name one folder";
            seen.insert(row.folderName);
            EXPECT_FALSE(row.finalText().isEmpty());
            const qint64 frames = framesOf(row);
            EXPECT_NEAR(double(frames), double(expectedFrames), 1600.0);
            EXPECT_NEAR(double(row.duration), double(expectedFrames) / 16.0, 100.0);
        }
    }
};

} // namespace

TEST_F(TakeAudioRoad, AKeptCopyAndANewShareEachBecomeARecordingWithItsOwnAudio)
{
    // A copy an earlier run kept (it could not store its recording), then the share program
    // starts the app with a new copy: both are transcribed at once at the start.
    const QString kept = makeCopy("kept.wav", 3);
    const QString fresh = makeCopy("fresh.wav", 3);
    primary.setProcessEnvironment(environment());
    primary.setStandardErrorFile(dirs.path() + "/primary.log", QIODevice::Append);
    primary.start(SONAVRA_APP, {"--transcribe-file", fresh});
    ASSERT_TRUE(primary.waitForStarted(5000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rows().size() == 2 && !QFile::exists(kept) && !QFile::exists(fresh); }, 120000))
        << rows().size() << " rows";
    expectEveryRowHasItsOwnAudio(rows(), 3 * 16000);
    EXPECT_EQ(takeFolders().size(), 2);
}

TEST_F(TakeAudioRoad, TwoStartsEachSharingAFileGiveEveryFileItsOwnRecording)
{
    // Twenty rounds of two share starts racing while the app is not running: one becomes the
    // app, the other hands its share over. Every file ends up in its own folder with one row.
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString a = makeCopy("a.wav", 1.5);
        const QString b = makeCopy("b.wav", 1.5);
        QProcess first;
        QProcess second;
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(environment());
            p->setStandardErrorFile(dirs.path() + "/primary.log", QIODevice::Append);
        }
        first.start(SONAVRA_APP, {"--transcribe-file", a});
        second.start(SONAVRA_APP, {"--transcribe-file", b});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return rows().size() == 2 * (round + 1) && !QFile::exists(a) && !QFile::exists(b); }, 120000))
            << rows().size() << " rows";
        // The one of the two that still runs is the app; it quits on SIGTERM.
        for (QProcess *p : {&first, &second}) {
            if (p->state() == QProcess::Running && !p->waitForFinished(2000)) {
                ::kill(pid_t(p->processId()), SIGTERM);
                EXPECT_TRUE(p->waitForFinished(15000));
            }
        }
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }
    const QList<RecordingMetadata> stored = rows();
    ASSERT_EQ(stored.size(), 2 * rounds);
    expectEveryRowHasItsOwnAudio(stored, 24000);
    EXPECT_EQ(takeFolders().size(), 2 * rounds);
    EXPECT_TRUE(QDir(dirs.container()).entryList({"shared_audio_*"}, QDir::Files).isEmpty());
}

TEST_F(TakeAudioRoad, ASignalEndsATakeAsAStopDoesAndTheProgramQuitsOnceItIsStored)
{
    // Each signal during a take, and one while idle with the microphone still open after a
    // take: the take is stored with its text before the program quits, and nothing in the
    // shared state or the activity claims to run afterwards.
    struct Case
    {
        const char *name;
        int signal;
        bool duringTake;
    };
    const Case cases[] = {
        {"SIGINT during a take", SIGINT, true},
        {"SIGTERM during a take", SIGTERM, true},
        {"SIGHUP during a take", SIGHUP, true},
        {"SIGTERM with the microphone open after a take", SIGTERM, false},
    };
    int expectedRows = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startPrimary();
        ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
        ASSERT_TRUE(playIntoSink(jfk));
        if (!c.duringTake) {
            ASSERT_EQ(run({"--intent", "toggle-recording"}, 90000).code, 0);
            ASSERT_TRUE(sharedState().hasCaptureSession);
        }
        ++expectedRows;
        ASSERT_TRUE(signalPrimary(c.signal));
        ASSERT_TRUE(primary.waitForFinished(20000));
        EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
        EXPECT_FALSE(QFile::exists(SingleInstance::socketPathFor(dirs.container(), runtime())));
        // Stored before the quit, not made good by the next start.
        const QList<RecordingMetadata> stored = rows();
        ASSERT_EQ(stored.size(), expectedRows);
        EXPECT_FALSE(stored.first().finalText().isEmpty());
        EXPECT_GT(stored.first().duration, 9000);
        EXPECT_GT(stored.first().processingTimeVoiceModel, 0);
        expectNothingClaimsToRun();
        forgetPrimary();
    }
}

TEST_F(TakeAudioRoad, ASecondSignalDuringATakeQuitsAtOnceAndTheNextStartTranscribesTheTake)
{
    // A logout sends SIGHUP and SIGTERM together; Ctrl-C pressed twice does the same. The
    // program quits at once without a crash, says in the shared state that nothing runs, and
    // the next start stores the take with its text.
    struct Case
    {
        const char *name;
        int first;
        int second;
    };
    const Case cases[] = {
        {"SIGHUP then SIGTERM", SIGHUP, SIGTERM},
        {"SIGINT twice", SIGINT, SIGINT},
    };
    int expectedRows = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startPrimary();
        ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
        ASSERT_TRUE(playIntoSink(jfk));
        ASSERT_TRUE(signalPrimary(c.first));
        ASSERT_TRUE(signalPrimary(c.second));
        ASSERT_TRUE(primary.waitForFinished(20000));
        EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
        expectNothingClaimsToRun();
        forgetPrimary();

        ++expectedRows;
        startPrimary();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<RecordingMetadata> stored = rows();
                return stored.size() == expectedRows && !stored.first().finalText().isEmpty();
            },
            120000));
        const RecordingMetadata row = rows().first();
        EXPECT_GT(row.duration, 9000);
        expectEveryRowHasItsOwnAudio({row}, framesOf(row));
        ASSERT_TRUE(signalPrimary(SIGTERM));
        ASSERT_TRUE(primary.waitForFinished(20000));
        forgetPrimary();
    }
}

TEST_F(TakeAudioRoad, SigtermDuringALongShareQuitsAtOnceAndTheNextStartTranscribesTheCopy)
{
    startPrimary();
    // Made after the start, so that only the share below hands it over.
    const QString copy = sharedCopyName("long.wav");
    ASSERT_EQ(QProcess::execute("sox", {jfk, copy, "repeat", "9"}), 0); // 110 s
    QProcess share;
    share.setProcessEnvironment(environment());
    share.start(SONAVRA_APP, {"--transcribe-file", copy});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::processing; }, 30000));
    QElapsedTimer quitting;
    quitting.start();
    ASSERT_TRUE(signalPrimary(SIGTERM));
    ASSERT_TRUE(primary.waitForFinished(30000));
    EXPECT_LT(quitting.elapsed(), 2000);
    EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
    // The share is told nothing was stored (it would otherwise start the app again itself).
    ASSERT_TRUE(share.waitForFinished(10000));
    EXPECT_NE(share.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(rows().isEmpty());
    expectNothingClaimsToRun();
    forgetPrimary();

    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1 && !QFile::exists(copy); }, 240000));
    expectEveryRowHasItsOwnAudio(rows(), 110 * 16000);
    EXPECT_EQ(takeFolders().size(), 1);
}

TEST_F(TakeAudioRoad, ATakeTheNextStartKeptIsTranscribedThere)
{
    // A take whose transcription a crash cut short: the next start stores it and transcribes it.
    startPrimary();
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    ASSERT_TRUE(playIntoSink(jfk));
    primary.kill();
    ASSERT_TRUE(primary.waitForFinished(5000));
    forgetPrimary();

    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1 && !rows().first().finalText().isEmpty(); }, 120000));
    const RecordingMetadata row = rows().first();
    EXPECT_GT(row.duration, 9000);
    EXPECT_GT(row.processingTimeVoiceModel, 0);
    EXPECT_FALSE(QFile::exists(recordings() + "/" + row.folderName + "/.untranscribed"));
    expectEveryRowHasItsOwnAudio({row}, framesOf(row));
}

TEST_F(TakeAudioRoad, ATakeKeptAfterACrashIsStoredUnderTheModeItWasRecordedIn)
{
    startPrimary();
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    ASSERT_TRUE(playIntoSink(jfk));
    primary.kill();
    ASSERT_TRUE(primary.waitForFinished(5000));
    forgetPrimary();

    // Without the mode's model the next start keeps the take untranscribed: the row it stores
    // is the one recovery made, not one a transcription wrote.
    ASSERT_TRUE(QFile::remove(dataRoot() + "/support/ggml-tiny.bin"));
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1; }, 60000));
    const RecordingMetadata row = rows().first();
    EXPECT_EQ(row.modeName, Mode::defaultVoiceMode().name);
    EXPECT_TRUE(row.finalText().isEmpty());
    EXPECT_TRUE(QFile::exists(recordings() + "/" + row.folderName + "/.untranscribed"));
    ASSERT_TRUE(signalPrimary(SIGTERM));
    ASSERT_TRUE(primary.waitForFinished(20000));
    forgetPrimary();
}

TEST_F(TakeAudioRoad, AToneFromRightAfterAColdStartIsInTheTakeFromItsBeginning)
{
    // The program has no capture open: the take opens it. A tone plays from the moment the
    // take is asked for; the take holds it from its first 100 ms, and for as long as the
    // program said it recorded (before, the first 0.6 s of that were missing).
    const QString tone = dirs.path() + "/tone.wav";
    ASSERT_EQ(
        QProcess::execute("sox", {"-n", "-r", "48000", "-c", "1", tone, "synth", "8", "sine", "440", "gain", "-6"}), 0);
    startPrimary();
    std::unique_ptr<QProcess> player = startPlayingIntoSink(tone);
    ASSERT_TRUE(player);
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    QElapsedTimer shown;
    shown.start();
    QTest::qWait(2000); // the take's length is the input: about two seconds of recording
    QProcess stop;
    stop.setProcessEnvironment(environment());
    stop.start(SONAVRA_APP, {"--intent", "toggle-recording"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState != RecordingState::recording; }, 30000));
    const qint64 shownMs = shown.elapsed();
    ASSERT_TRUE(stop.waitForFinished(90000));
    ASSERT_EQ(rows().size(), 1);
    const Samples audio = AudioFileReader::readNow(recordings() + "/" + rows().first().folderName + "/output.wav");
    // 10 ms windows whose level is well above the sink's silence.
    const std::size_t window = 160;
    const auto loud = [&audio](std::size_t at) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i)
            energy += double(audio[i]) * audio[i];
        return std::sqrt(energy / window) > 0.05;
    };
    std::optional<std::size_t> first;
    std::size_t loudWindows = 0;
    for (std::size_t at = 0; at + window <= audio.size(); at += window) {
        if (loud(at)) {
            first = first.value_or(at);
            ++loudWindows;
        }
    }
    ASSERT_TRUE(first.has_value()) << "no tone in the take";
    EXPECT_LT(*first, 1600u) << "the tone begins " << *first / 16 << " ms into the take";
    EXPECT_GE(qint64(loudWindows * 10), shownMs - 100)
        << "the take holds " << loudWindows * 10 << " ms of tone; it was shown recording for " << shownMs << " ms";
}

TEST_F(TakeAudioRoad, ATakeWhoseDiskFillsEndsAtOnceSaysWhyAndIsTranscribedOnceTheDiskHasRoom)
{
    // The recordings folder is a small file system with room for about two seconds of a take;
    // the user speaks for about eight. The take ends by itself when its audio stops reaching the
    // disk and says why in the system's words; no recording without words is stored and no
    // empty meta.json is left. Once the disk has room the next start transcribes what was kept.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    const QString speech = dirs.path() + "/speech.wav";
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-w", speech,
                                              "the quick brown fox jumps over the lazy dog while a small bird "
                                              "sings a long song in the tall green tree beside the river"}),
              0);
    Mount mount(recordings(), "size=128k,mode=0700");
    ASSERT_TRUE(mount.ok);
    const QString reason = QStringLiteral("No space left on device");

    startPrimary();
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    const std::unique_ptr<QProcess> player = startPlayingIntoSink(speech);
    ASSERT_TRUE(player);
    // Never stopped by the test: the failed write ends the take and says why.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const PortalState state = sharedState();
            return state.recordingState != RecordingState::recording && state.failureReason == reason;
        },
        60000))
        << rawValue(sharedState().recordingState).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::ready; }, 120000))
        << rawValue(sharedState().recordingState).toStdString();
    player->waitForFinished(30000);
    EXPECT_EQ(sharedState().failureReason, std::optional<QString>(reason));
    EXPECT_FALSE(sharedState().pendingResult.has_value());
    EXPECT_TRUE(rows().isEmpty());
    const QStringList folders = takeFolders();
    ASSERT_EQ(folders.size(), 1);
    const QString folder = recordings() + "/" + folders.first();
    EXPECT_GT(QFileInfo(folder + "/output.wav").size(), 16000);
    EXPECT_FALSE(QFile::exists(folder + "/meta.json"));
    EXPECT_TRUE(primaryLog().contains(reason));
    ASSERT_TRUE(signalPrimary(SIGTERM));
    ASSERT_TRUE(primary.waitForFinished(30000));
    forgetPrimary();

    // The disk has room again: the next start stores the kept take and transcribes it once.
    ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,size=4m", recordings()}), 0);
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1 && !rows().first().finalText().isEmpty(); }, 120000))
        << primaryLog().toStdString();
    const RecordingMetadata row = rows().first();
    EXPECT_EQ(row.folderName, folders.first());
    EXPECT_GT(row.duration, 1000);
    EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json").id, row.id);
    EXPECT_FALSE(QFile::exists(folder + "/.untranscribed"));
    expectEveryRowHasItsOwnAudio({row}, framesOf(row));
    ASSERT_TRUE(signalPrimary(SIGTERM));
    ASSERT_TRUE(primary.waitForFinished(30000));
    forgetPrimary();
}

TEST_F(TakeAudioRoad, AMicrophoneGoneFromTheHeldSessionRefusesTakesAndTheTakeAfterItsReturnRecords)
{
    // A take leaves the session holding the microphone; the microphone then goes away. The
    // shared state the keyboard reads says so, every start is refused with the reason and
    // leaves nothing behind, and once the microphone is back a start records it again. The
    // session is kept open for good, so that only the microphone's leaving can end it.
    QFile defaults(dirs.container() + "/" + Disk::kAppGroup + ".json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"recordingTimeoutInterval": -1})");
    defaults.close();
    startPrimary();
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    ASSERT_TRUE(playIntoTake(jfk, recordings()));
    ASSERT_EQ(run({"--intent", "toggle-recording"}, 240000).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1; }, 240000));
    ASSERT_TRUE(sharedState().hasCaptureSession) << "the session ended with the take";

    std::optional<PulseInputsAway> away;
    away.emplace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sharedState().hasCaptureSession; }, 60000))
        << "the shared state still says the microphone is held";

    const QStringList before = takeFolders();
    for (int tap = 1; tap <= 2; ++tap) {
        SCOPED_TRACE(tap);
        const Run refused = run({"--intent", "toggle-recording"});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains("Recording failed: no microphone input could be opened"))
            << refused.err.toStdString();
        const PortalState state = sharedState();
        EXPECT_EQ(state.failureReason.value_or(QString()), QStringLiteral("no microphone input could be opened"));
        EXPECT_TRUE(isIdle(state.recordingState)) << rawValue(state.recordingState).toStdString();
        EXPECT_FALSE(state.hasCaptureSession);
    }
    EXPECT_EQ(takeFolders(), before);
    EXPECT_EQ(rows().size(), 1);

    away.reset();
    // Until the program's list of inputs has it, a start is refused as above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run({"--intent", "toggle-recording"}).code == 0; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    EXPECT_TRUE(sharedState().hasCaptureSession);
    ASSERT_TRUE(playIntoTake(jfk, recordings(), 30000, before));
    ASSERT_EQ(run({"--intent", "toggle-recording"}, 240000).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 2; }, 240000));
    const RecordingMetadata latest = rows().first();
    EXPECT_FALSE(latest.finalText().isEmpty());
    EXPECT_GT(framesOf(latest), 16000 * 5) << "the take after the return holds the speech played into it";
}
