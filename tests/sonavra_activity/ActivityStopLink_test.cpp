// The activity window's stop button against the real program: a take from the microphone shows
// the activity, the stop link ends the take, and the activity goes away.
#include "ActivityPresence.h"
#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "shell/bridge/AppInstance.h"
#include "support/PulseInput.h"
#include "support/app/ProgramRig.h"
#include "support/transcription/LocalModels.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

// Read during static initialisation, so the variable has to be in the environment before the test
// program starts.
const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class ActivityStopLink : public ProgramRig
{
protected:
    // The model file and the mode that names it are written here, before a test calls
    // startPrimary, so the program finds both when it starts. The base SetUp comes before the
    // first use of dataRoot().
    void SetUp() override
    {
        restorePulseMicrophone();
        ProgramRig::SetUp();
        writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin");
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        writeMode(mode);
    }

    RecordingState recordingState() const
    {
        // Until the program has written its state file there is nothing to parse, so a polling
        // test sees "initializing" instead of reading a missing file.
        return QFile::exists(sharedStateFile()) ? sharedState().recordingState : RecordingState::initializing;
    }
};

TEST_F(ActivityStopLink, TheStopButtonEndsTheTakeUnderWay)
{
    startPrimary();
    // Built from the same container and runtime directory as the program uses; another value in
    // either place would point at a lock nobody holds.
    const QString socket = AppInstance::socketPath(dirs.container(), runtime());
    activity::ActivityPresence presence({
        .center = ActivityCenter(dirs.container(), [] {}),
        .isAppRunning = [socket] { return AppInstance::isRunning(socket); },
        .runApp =
            [this](const QStringList &arguments) {
                // Runs the program a second time with the stop link as its argument and waits for
                // the exit code, so stop() reports whether the request was answered.
                const Run answer = run(arguments, 90000);
                EXPECT_EQ(answer.code, 0) << answer.err.toStdString();
                return answer.code == 0;
            },
        .pollInterval = 50ms,
    });
    EXPECT_EQ(presence.state(), activity::ActivityPresence::State::None);

    const Run start = run({"--intent", "toggle-recording"});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presence.state() == activity::ActivityPresence::State::On; }, 30000));
    // The activity record and the recording state are written separately. On alone doesn't prove
    // that the microphone is being read, and sound played too early would be lost to the take.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordingState() == RecordingState::recording; }, 30000));
    ASSERT_TRUE(playIntoSink(jfk));

    // The link is answered once the take is stored and the microphone released.
    EXPECT_TRUE(presence.stop());
    // Read once, without polling: stop() has waited for the second run to finish, and by then the
    // take must be over and, as checked below, stored.
    EXPECT_NE(recordingState(), RecordingState::recording);
    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    RecordingRepository repository(database, dataRoot() + "/documents/recordings");
    EXPECT_EQ(repository.fetchRecent(10).size(), 1);
    // The presence learns of the end at a later poll, so this one is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return presence.state() == activity::ActivityPresence::State::None; }, 30000));
}

TEST_F(ActivityStopLink, AnActivityTheCrashedAppLeftShowsStale)
{
    startPrimary();
    const QString socket = AppInstance::socketPath(dirs.container(), runtime());
    activity::ActivityPresence presence({
        .center = ActivityCenter(dirs.container(), [] {}),
        .isAppRunning = [socket] { return AppInstance::isRunning(socket); },
        .runApp = [](const QStringList &) { return false; },
        .pollInterval = 50ms,
    });
    const Run start = run({"--intent", "toggle-recording"});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presence.state() == activity::ActivityPresence::State::On; }, 30000));

    // On Unix, kill() sends SIGKILL, which the program can't handle. It gets no chance to end its
    // activity, so the record stays behind while the system releases the lock with the process: a
    // record without a running app is what Stale means.
    primary.kill();
    primary.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return presence.state() == activity::ActivityPresence::State::Stale; }, 30000));
}

} // namespace
