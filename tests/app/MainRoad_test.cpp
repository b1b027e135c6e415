// The main road through the real program: a shared file and a take from the microphone become
// a stored, searchable recording that the keyboard is told about. A fresh container, a generated
// whisper.cpp model, the private PulseAudio server for the microphone.
#include "support/app/ProgramRig.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Disk.h"
#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "platform/spotlight/SearchableIndex.h"
#include "recording/audio/AudioFileReader.h"
#include "shell/bridge/ActivityCenter.h"
#include "shell/app/RecordingEntity.h"
#include "shell/app/SingleInstance.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"
#include "support/OtherProgramPlayback.h"
#include "support/PulseInput.h"
#include "support/SmallFileSystem.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString thirdParty = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3";
const QString jfk = thirdParty + "/samples/jfk.wav";

class MainRoad : public test::ProgramRig
{
protected:
    void SetUp() override
    {
        ProgramRig::SetUp();
        installVoiceModel();
        writeMode();
        keyboard = std::make_unique<DarwinNotifier>(DarwinNotifier::keyboardObservedKinds(),
                                                    AppEnvironment::hostBundleIdentifier(), dirs.container(),
                                                    runtime());
        heard = keyboard->events();
    }

    void TearDown() override
    {
        heard.reset();
        ProgramRig::TearDown();
    }

    // The active mode's voice model: the whisper "tiny" entry of the catalogue, as a file with
    // random weights where the catalogue expects the download to be.
    void installVoiceModel() { writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin"); }

    // The default voice mode, on the installed model.
    void writeMode()
    {
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        ProgramRig::writeMode(mode);
    }

    // Waits until the program has delivered a take: the shared state says `complete`.
    // A decode through a model of the real tiny one's shape takes minutes beside a full machine.
    bool awaitComplete(int timeoutMs = 240000)
    {
        return QTest::qWaitFor(
                   [&] {
                       return (QFile::exists(sharedStateFile())
                               && sharedState().recordingState == RecordingState::complete)
                              || primary.state() != QProcess::Running;
                   },
                   timeoutMs)
               && primary.state() == QProcess::Running;
    }

    // Whether the keyboard hears that notification (a busy machine may be slow to deliver it).
    bool hears(DarwinNotification awaited)
    {
        return QTest::qWaitFor(
            [&] {
                while (std::optional<DarwinNotification> next = heard->take())
                    if (*next == awaited)
                        return true;
                return false;
            },
            30000);
    }

    // Everything a delivered take leaves behind: one folder with its audio and metadata, the
    // database row, the search index entry, and the keyboard told. Returns the stored text.
    QString expectStoredRecording()
    {
        const QString recordings = dataRoot() + "/documents/recordings";
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, recordings);
        const QList<RecordingMetadata> rows = repository.fetchRecent(10);
        EXPECT_EQ(rows.size(), 1);
        if (rows.isEmpty())
            return {};
        const RecordingMetadata &row = rows.first();
        const QString text = row.finalText();
        EXPECT_FALSE(text.isEmpty());

        const QStringList folders = QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(folders, QStringList{row.folderName});
        const QString folder = recordings + "/" + row.folderName;
        EXPECT_GT(QFileInfo(folder + "/output.wav").size(), 44);
        // A take is private to its user, whatever the umask was.
        for (const QString &file : {folder + "/output.wav", folder + "/meta.json"})
            EXPECT_EQ(unixMode(file), 0600) << file.toStdString();
        EXPECT_EQ(unixMode(folder), 0700);
        QFile meta(folder + "/meta.json");
        EXPECT_TRUE(meta.open(QIODevice::ReadOnly));
        const RecordingMetadata stored = RecordingMetadata::fromJson(QJsonDocument::fromJson(meta.readAll()).object());
        EXPECT_EQ(stored.id, row.id);
        EXPECT_EQ(stored.finalText(), text);

        // The index follows the table shortly after the row appears.
        const QString id = row.id.toString(QUuid::WithoutBraces).toUpper();
        std::optional<platform::SearchableItem> item;
        (void)QTest::qWaitFor(
            [&] {
                platform::SearchableIndex index(QString::fromLatin1(RecordingEntity::kIndexName),
                                                dirs.container() + "/spotlight");
                item = index.item(id, QString::fromLatin1(RecordingEntity::kType));
                return item.has_value();
            },
            30000);
        EXPECT_TRUE(item.has_value());
        if (item) {
            EXPECT_EQ(item->contentDescription, text);
        }

        EXPECT_TRUE(hears(DarwinNotification::portalUpdateFromApp));
        return text;
    }

    // The share copies still in the container.
    QStringList keptCopies() const { return QDir(dirs.container()).entryList({"shared_audio_*"}, QDir::Files); }

    std::unique_ptr<DarwinNotifier> keyboard;
    std::unique_ptr<DarwinEventStream> heard;
};

TEST_F(MainRoad, SharedFileBecomesAStoredSearchableRecording)
{
    startPrimary();
    const QString copy = sharedCopyName("jfk.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));

    const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(copy))});
    ASSERT_EQ(link.code, 0) << link.err.toStdString();

    ASSERT_TRUE(awaitComplete());
    expectStoredRecording();
    EXPECT_FALSE(QFile::exists(copy));
    // A share is the app's own take: nothing is left for the keyboard to insert.
    EXPECT_FALSE(sharedState().pendingResult.has_value());
}

namespace {

// A memory figure of a running process from /proc, in kB ("VmHWM:" the peak resident size,
// "VmRSS:" the resident size now).
qint64 memoryKilobytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 peakResidentKilobytes(qint64 pid)
{
    return memoryKilobytes(pid, "VmHWM:");
}
qint64 residentKilobytes(qint64 pid)
{
    return memoryKilobytes(pid, "VmRSS:");
}

} // namespace

TEST_F(MainRoad, ALongSharedFileTakesNoMoreMemoryThanAShortOne)
{
    // Ten minutes and three times as long (the two-hour figure is in the recording benchmark):
    // the take is imported in blocks and transcribed a window at a time. A model that answers
    // with confidence keeps whisper.cpp from decoding each stretch again and again.
    writeSpeakingWhisperModel(dataRoot() + "/support/ggml-tiny.bin", {}, QStringLiteral("and so my fellow"));
    const QString work = dataRoot() + "/long-shares";
    QDir().mkpath(work);
    const QString tenMinutes = work + "/ten.wav";
    QStringList parts(55, jfk); // 11 s each
    ASSERT_EQ(QProcess::execute("sox", parts + QStringList{tenMinutes, "trim", "0", "600"}), 0);
    const QString thirtyMinutes = work + "/thirty.wav";
    ASSERT_EQ(QProcess::execute("sox", {tenMinutes, tenMinutes, tenMinutes, thirtyMinutes}), 0);

    const QString recordings = dataRoot() + "/documents/recordings";
    QList<qint64> peaks;
    int stored = 0;
    for (const QString &file : {tenMinutes, thirtyMinutes}) {
        startPrimary();
        const QString copy = sharedCopyName(QFileInfo(file).fileName());
        ASSERT_TRUE(QFile::rename(file, copy));
        const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(copy))});
        ASSERT_EQ(link.code, 0) << link.err.toStdString();
        ++stored;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
                return RecordingRepository(database, recordings).fetchRecent(10).size() == stored;
            },
            600000))
            << primaryLog().toStdString();
        peaks << peakResidentKilobytes(primary.processId());
        primary.kill();
        ASSERT_TRUE(primary.waitForFinished(5000));
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }
    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    const QList<RecordingMetadata> rows = RecordingRepository(database, recordings).fetchRecent(10);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].duration + rows[1].duration, 2400000); // 10 + 30 minutes, in ms
    ASSERT_GT(peaks[0], 0);
    EXPECT_LE(double(peaks[1]), double(peaks[0]) * 1.2) << peaks[0] << " kB against " << peaks[1] << " kB";
    EXPECT_GE(double(peaks[1]), double(peaks[0]) * 0.8) << peaks[0] << " kB against " << peaks[1] << " kB";
}

TEST_F(MainRoad, SharedPhoneMemoInM4aBecomesAStoredRecording)
{
    startPrimary();
    const QString copy = sharedCopyName("memo.m4a");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-hide_banner", "-loglevel", "error", "-i", jfk, "-ar", "44100", "-ac", "2", "-c:a", "aac", copy});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

    const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(copy))});
    ASSERT_EQ(link.code, 0) << link.err.toStdString();

    ASSERT_TRUE(awaitComplete());
    expectStoredRecording();
    EXPECT_FALSE(QFile::exists(copy));
    // The take keeps the memo's whole length in the working format.
    const QString recordings = dataRoot() + "/documents/recordings";
    const QStringList folders = QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const Samples take = AudioFileReader::readNow(recordings + "/" + folders.first() + "/output.wav");
    EXPECT_NEAR(double(take.size()), 176000.0, 1.0);
}

TEST_F(MainRoad, ASharedFileIsKeptUntilItsRecordingIsStoredAndTriedAgainAtTheNextStart)
{
    // A take that cannot be stored: the share is answered with the system's reason, the copy
    // (the user's only audio) stays, and once the cause is gone the next start stores it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a full or read-only folder";
    const QString recordings = dataRoot() + "/documents/recordings";
    const QString model = dataRoot() + "/support/ggml-tiny.bin";
    struct Case
    {
        const char *name;
        QString options;
        bool removeModel;
        QString cause;
    };
    const Case cases[] = {
        {"a full data folder", "size=64k,mode=0700", false, "No space left on device"},
        {"a read-only data folder", "ro,mode=0700", false, "Read-only file system"},
        {"a voice model missing from disk", {}, true, "ggml-tiny.bin"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        {
            std::optional<Mount> mount;
            if (!c.options.isEmpty()) {
                mount.emplace(recordings, c.options);
                ASSERT_TRUE(mount->ok);
                if (!c.options.startsWith("ro"))
                    fill(recordings);
            }
            if (c.removeModel) {
                ASSERT_TRUE(QFile::remove(model));
            }
            startPrimary();
            const QString copy = sharedCopyName("kept.wav");
            ASSERT_TRUE(QFile::copy(jfk, copy));
            const Run share = run({"--transcribe-file", copy}, 240000);
            EXPECT_EQ(share.code, 1);
            EXPECT_TRUE(share.err.contains(c.cause)) << share.err.toStdString();
            EXPECT_TRUE(QFile::exists(copy));
            EXPECT_TRUE(primaryLog().contains(c.cause));
            primary.terminate();
            ASSERT_TRUE(primary.waitForFinished(30000));
        }
        if (c.removeModel)
            installVoiceModel();

        // The cause is gone: the next start transcribes the kept copy on its own.
        startPrimary();
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, recordings);
        EXPECT_TRUE(QTest::qWaitFor([&] { return repository.fetchRecent(10).size() == i + 1; }, 240000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return keptCopies().isEmpty(); }, 30000));
        primary.terminate();
        ASSERT_TRUE(primary.waitForFinished(30000));
    }
}

TEST_F(MainRoad, AnUnreadableModeFileRefusesTheTakeUntilItIsMended)
{
    // The active mode names the local model; its file is damaged. The stand-in default mode
    // would use another engine, so the take is refused with the file named, and nothing of the
    // file is changed. Once mended, the next share is heard by the local model.
    const QString modeFile = dataRoot() + "/documents/modes/voice.json";
    QFile file(modeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const QByteArray damaged = good.left(good.size() / 2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();

    startPrimary();
    const QString copy = sharedCopyName("mode.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));
    const Run refused = run({"--transcribe-file", copy}, 240000);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("voice.json")) << refused.err.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    QTest::qWait(1000); // a stand-in's save would have landed by now: "none" is watched for a while
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    file.close();

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good);
    file.close();
    const Run heard = run({"--transcribe-file", copy}, 240000);
    EXPECT_EQ(heard.code, 0) << heard.err.toStdString();
    ASSERT_TRUE(awaitComplete());
    expectStoredRecording();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(MainRoad, AFailedTranscriptionIsStoredWithItsLengthAndItsCause)
{
    // The voice model file is cut short: the share is not "Model not found" and no empty
    // success; the recording keeps its audio and real length for another try.
    const QString model = dataRoot() + "/support/ggml-tiny.bin";
    ASSERT_TRUE(QFile::resize(model, QFileInfo(model).size() / 2));
    startPrimary();
    const QString copy = sharedCopyName("damaged.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));
    const Run share = run({"--transcribe-file", copy}, 240000);
    EXPECT_EQ(share.code, 1);
    EXPECT_TRUE(share.err.contains("damaged")) << share.err.toStdString();
    EXPECT_FALSE(share.err.contains("Model not found")) << share.err.toStdString();

    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    RecordingRepository repository(database, dataRoot() + "/documents/recordings");
    const QList<RecordingMetadata> rows = repository.fetchRecent(10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NEAR(double(rows.first().duration), 11000.0, 100.0); // jfk.wav is 11 s
    EXPECT_TRUE(QFile::exists(dataRoot() + "/documents/recordings/" + rows.first().folderName + "/output.wav"));
    EXPECT_FALSE(sharedState().pendingResult.has_value());
    EXPECT_NE(sharedState().recordingState, RecordingState::complete);
}

TEST_F(MainRoad, ADamagedDatabaseIsRebuiltFromTheRecordingsOnDisk)
{
    // Three stored recordings, then the database file is overwritten: the next start moves it
    // aside and brings every recording back, searchable, from its folder's meta.json.
    const QString recordings = dataRoot() + "/documents/recordings";
    const QString databasePath = dataRoot() + "/support/database/sonavra.sqlite";
    QList<RecordingMetadata> made;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(databasePath).path()));
    {
        DatabaseManager database(databasePath);
        RecordingRepository repository(database, recordings);
        for (const char *text : {"first words", "second thoughts", "third time lucky"}) {
            RecordingMetadata m;
            m.id = QUuid::createUuid();
            m.folderName = QString::number(1767000000 + made.size());
            m.datetime = QDateTime::fromSecsSinceEpoch(1767000000 + made.size(), QTimeZone::utc());
            m.duration = 11000;
            m.rawResult = m.result = QString::fromUtf8(text);
            ASSERT_TRUE(QDir().mkpath(recordings + "/" + m.folderName));
            ASSERT_TRUE(QFile::copy(jfk, recordings + "/" + m.folderName + "/output.wav"));
            repository.storeTake(m);
            made << m;
        }
    }
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(databasePath + QString::fromUtf8(suffix));
    QFile damaged(databasePath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();

    startPrimary();
    const auto movedAside = [&] {
        return QDir(dataRoot() + "/support/database").entryList({"sonavra.sqlite.damaged-*"});
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !movedAside().isEmpty(); }, 30000));
    DatabaseManager database(databasePath);
    RecordingRepository repository(database, recordings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository.fetchRecent(10).size() == 3; }, 30000));
    for (const RecordingMetadata &m : made) {
        const QList<RecordingMetadata> found = repository.search(m.result.split(' ').last(), 10, 0);
        ASSERT_EQ(found.size(), 1) << m.result.toStdString();
        EXPECT_EQ(found.first().id, m.id);
        EXPECT_EQ(found.first().duration, 11000);
    }
    EXPECT_EQ(movedAside().size(), 1);
}

TEST_F(MainRoad, AShareEndedByACrashIsTranscribedAgainAtTheNextStart)
{
    // kill -9 while the shared file is processed: the next start says nothing is under way
    // any more, drops the half-made take and transcribes the kept copy once.
    startPrimary();
    const QString copy = sharedCopyName("crash.wav");
    ASSERT_EQ(QProcess::execute("sox", {jfk, copy, "repeat", "3"}), 0);
    QProcess share;
    share.setProcessEnvironment(environment());
    share.start(SONAVRA_APP, {"--transcribe-file", copy});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::processing; }, 30000));
    primary.kill();
    ASSERT_TRUE(primary.waitForFinished(5000));
    share.waitForFinished(10000);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(sharedState().recordingState, RecordingState::processing); // what the crash left behind
    QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));

    startPrimary();
    ASSERT_TRUE(awaitComplete());
    expectStoredRecording();
    EXPECT_FALSE(QFile::exists(copy));
    const QString recordings = dataRoot() + "/documents/recordings";
    const QStringList folders = QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_FALSE(QFile::exists(recordings + "/" + folders.first() + "/.shared_copy"));
}

TEST_F(MainRoad, TheStateAfterACrashSaysNothingIsUnderWay)
{
    // A state file and an activity the last run left mid-take (kill -9 while recording or
    // processing).
    ActivityCenter center(dirs.container(), [] {});
    for (const RecordingState left : {RecordingState::recording, RecordingState::processing}) {
        {
            Portal portal(Portal::Source::app, sharedStateFile(), nullptr);
            portal.update(false, [left](PortalState &s) {
                s.recordingState = left;
                s.hasCaptureSession = true;
            });
        }
        center.request(QDateTime::currentDateTimeUtc().addSecs(3600), 1.0);
        startPrimary();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::ready; }, 30000));
        EXPECT_FALSE(sharedState().hasCaptureSession);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<LiveActivity> all = center.activities();
                return std::none_of(all.begin(), all.end(), [](const LiveActivity &a) { return a.isShown(); });
            },
            30000));
        primary.kill();
        ASSERT_TRUE(primary.waitForFinished(5000));
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }
}

class MainRoadMicrophone : public MainRoad
{
protected:
    void SetUp() override
    {
        restorePulseMicrophone();
        MainRoad::SetUp();
    }
};

TEST_F(MainRoadMicrophone, IntentStartsAndStopsATakeFromTheMicrophone)
{
    startPrimary();
    const Run start = run({"--intent", "toggle-recording"});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    EXPECT_TRUE(sharedState().hasCaptureSession);
    // The recording Live Activity follows the open capture session.
    const QList<LiveActivity> activities = ActivityCenter(dirs.container()).activities();
    EXPECT_TRUE(std::any_of(activities.begin(), activities.end(), [](const LiveActivity &a) { return !a.isGone(); }));

    ASSERT_TRUE(playIntoTake(jfk, dataRoot() + "/documents/recordings"));

    // The shortcut's stop waits for the take and answers with its text.
    const Run stop = run({"--intent", "toggle-recording"}, 240000);
    ASSERT_EQ(stop.code, 0) << stop.err.toStdString();

    ASSERT_TRUE(awaitComplete());
    const QString text = expectStoredRecording();
    EXPECT_EQ(stop.out.trimmed(), text);
    const std::optional<PendingResult> pending = sharedState().pendingResult;
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->text, text);
}

TEST_F(MainRoadMicrophone, AShareDuringATakeIsTranscribedAfterIt)
{
    startPrimary();
    ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));

    const QString copy = sharedCopyName("later.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));
    const Run share = run({"--transcribe-file", copy});
    EXPECT_EQ(share.code, 0) << share.err.toStdString();
    EXPECT_TRUE(share.out.contains("transcribed after it")) << share.out.toStdString();
    EXPECT_TRUE(QFile::exists(copy));

    ASSERT_TRUE(playIntoTake(jfk, dataRoot() + "/documents/recordings"));
    ASSERT_EQ(run({"--intent", "toggle-recording"}, 240000).code, 0);

    // The take first, then the share, each its own stored recording.
    const QString recordings = dataRoot() + "/documents/recordings";
    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    RecordingRepository repository(database, recordings);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFile::exists(copy) && repository.fetchRecent(10).size() == 2; }, 120000));
    const QList<RecordingMetadata> rows = repository.fetchRecent(10);
    ASSERT_EQ(rows.size(), 2);
    for (const RecordingMetadata &row : rows)
        EXPECT_FALSE(row.finalText().isEmpty());
}

TEST_F(MainRoadMicrophone, LowerVolumeTurnsOtherProgramsDownAndACrashedTakeIsMadeGoodAtTheNextStart)
{
    // The user's default for other programs' audio; the active mode follows it.
    QFile defaults(dirs.container() + "/" + Disk::kAppGroup + ".json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"mediaPlaybackBehavior": "Lower Volume"})");
    defaults.close();
    const QString music = dirs.path() + "/music.wav";
    ASSERT_EQ(QProcess::execute("sox", {jfk, "-c", "2", music, "repeat", "5"}), 0);
    OtherProgramPlayback player(music);
    ASSERT_TRUE(player.stream().has_value());

    startPrimary();
    const Run start = run({"--intent", "toggle-recording"});
    ASSERT_EQ(start.code, 0) << start.err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
    const auto during = player.stream();
    ASSERT_TRUE(during.has_value());
    EXPECT_NEAR(during->decibels.value(0), -15.0, 0.05);
    EXPECT_TRUE(QFile::exists(dirs.container() + "/loweredAudio.json"));

    // The program dies mid-take: the stream stays down until the program starts again.
    primary.kill();
    ASSERT_TRUE(primary.waitForFinished(5000));
    EXPECT_NEAR(player.stream()->decibels.value(0), -15.0, 0.05);
    QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    startPrimary();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.stream()->volume == (QList<unsigned>{65536, 65536}); }, 30000));
    EXPECT_FALSE(QFile::exists(dirs.container() + "/loweredAudio.json"));
}

TEST_F(MainRoadMicrophone, TheIntentSaysWhyATakeCannotBeWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a read-only folder";
    Mount readOnly(dataRoot() + "/documents/recordings", "ro,mode=0700");
    ASSERT_TRUE(readOnly.ok);
    startPrimary();
    const Run intent = run({"--intent", "toggle-recording"});
    EXPECT_NE(intent.code, 0);
    EXPECT_TRUE(intent.err.contains("Recording failed")) << intent.err.toStdString();
    EXPECT_TRUE(intent.err.contains("Read-only file system")) << intent.err.toStdString();
    primary.terminate();
    ASSERT_TRUE(primary.waitForFinished(30000));
}

TEST_F(MainRoadMicrophone, ATakeEndedByASignalOrACrashIsKeptAtTheNextStart)
{
    // The program ended mid-take, whatever the way: the next start keeps the audio as a
    // recording with its real length, and no take folder is left without its record.
    const QList<int> signalsToTry{SIGKILL, SIGTERM, SIGINT, SIGHUP};
    const QString recordings = dataRoot() + "/documents/recordings";
    for (int i = 0; i < signalsToTry.size(); ++i) {
        SCOPED_TRACE(signalsToTry[i]);
        startPrimary();
        ASSERT_EQ(run({"--intent", "toggle-recording"}).code, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
        ASSERT_TRUE(playIntoTake(jfk, recordings));
        ASSERT_EQ(::kill(pid_t(primary.processId()), signalsToTry[i]), 0);
        // Asked to end, it first stores the take, giving its transcription ten seconds.
        ASSERT_TRUE(primary.waitForFinished(60000));
        if (signalsToTry[i] != SIGKILL) {
            // Asked to end, the program quits as it would on its own and gives up its socket.
            EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
            EXPECT_FALSE(QFile::exists(SingleInstance::socketPathFor(dirs.container(), runtime())));
        }
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));

        startPrimary();
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, recordings);
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository.fetchRecent(10).size() == i + 1; }, 30000));
        const RecordingMetadata kept = repository.fetchRecent(1).first();
        EXPECT_GT(kept.duration, 1000);
        EXPECT_TRUE(QFile::exists(recordings + "/" + kept.folderName + "/output.wav"));
        EXPECT_TRUE(QFile::exists(recordings + "/" + kept.folderName + "/meta.json"));
        primary.kill();
        ASSERT_TRUE(primary.waitForFinished(5000));
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }
}

TEST_F(MainRoad, TheVoiceModelLeavesMemoryWhenTheMicrophoneIsReleased)
{
    // A model of the real tiny model's shape, so that loading it shows in resident memory.
    writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin", WhisperShape::tinyReal());
    startPrimary();
    const auto take = [&] {
        const QString copy = sharedCopyName("jfk.wav");
        ASSERT_TRUE(QFile::copy(jfk, copy));
        ASSERT_EQ(run({"--transcribe-file", copy}, 120000).code, 0);
        ASSERT_TRUE(awaitComplete());
    };
    // The first take also sets up what stays for the life of the program (dictionaries,
    // the database); after its release the program is at its resting size.
    take();
    ASSERT_EQ(run({"sonavra://stop"}).code, 0);
    // Released: the microphone is given up, then the model; the size stops falling after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sharedState().hasCaptureSession; }, 30000));
    qint64 before = residentKilobytes(primary.processId());
    QElapsedTimer sampled;
    sampled.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (sampled.elapsed() < 250)
                return false;
            sampled.restart();
            const qint64 now = residentKilobytes(primary.processId());
            const bool still = std::abs(now - before) < 1024;
            before = now;
            return still;
        },
        30000));
    ASSERT_GT(before, 0);

    take();
    const qint64 loaded = residentKilobytes(primary.processId());
    EXPECT_GT(loaded - before, 20 * 1024) << "the model never showed in memory";
    ASSERT_EQ(run({"sonavra://stop"}).code, 0);
    // What loading added leaves again; the rest of a take (buffers the allocator keeps, caches)
    // stays small beside it.
    qint64 after = loaded;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (after = residentKilobytes(primary.processId())) - before <= (loaded - before) / 4; }, 30000))
        << "before " << before << " kB, loaded " << loaded << " kB, after release " << after << " kB";
}

} // namespace
