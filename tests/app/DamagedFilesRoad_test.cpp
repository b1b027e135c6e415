// Damaged and unusable files through the real program: it starts, keeps what the user stored,
// says why, and recovers once the cause is gone. A fresh container, a generated whisper.cpp
// model, the private PulseAudio server.
#include "support/QtPrinters.h"
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "foundation/records/Settings.h"
#include "foundation/records/JsonFile.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "history/sqlite/Database.h"
#include "shell/app/SingleInstance.h"
#include "support/SmallFileSystem.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class DamagedFilesRoad : public ProgramRig
{
protected:
    void SetUp() override
    {
        ProgramRig::SetUp();
        writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin");
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        writeMode(mode);
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString settingsFile() const { return dataRoot() + "/documents/settings/settings.json"; }
    QString suiteFile() const { return dirs.container() + "/group.vadezav-evidiroz.json"; }
    QString databaseFolder() const { return dataRoot() + "/support/database"; }
    int storedRecordings()
    {
        DatabaseManager database(databaseFolder() + "/sonavra.sqlite");
        return int(RecordingRepository(database, dataRoot() + "/documents/recordings").fetchRecent(10).size());
    }
    // A share of the speech sample through a later start; its outcome.
    // Ends the running instance as a crash would: no clean-up, its socket left behind, which
    // the next start's wait must not take for the new instance's.
    void crashPrimary()
    {
        primary.kill();
        ASSERT_TRUE(primary.waitForFinished(30000));
        QFile::remove(SingleInstance::socketPathFor(dirs.container(), runtime()));
    }
    Run share(const QString &name)
    {
        const QString copy = sharedCopyName(name);
        EXPECT_TRUE(QFile::copy(jfk, copy));
        return run({"--transcribe-file", copy}, 90000);
    }
};

TEST_F(DamagedFilesRoad, ASettingsFileWithOneBadEntryIsKeptAndWhatReadsIsUsed)
{
    // Four words, a good replacement, a favourite model, and one replacement without "with".
    const QByteArray damaged = R"({
    "favoriteModelIDs": ["tiny"],
    "modeKeys": ["voice"],
    "replacements": [
        {"id": "R1", "original": "sona vra", "with": "Sonavra"},
        {"id": "R2", "original": "gonna"}
    ],
    "vocabulary": ["Kubernetes", "Grafana", "Quokka", "Zanzibar"]
}
)";
    write(settingsFile(), damaged);
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return primaryLog().contains("could not be read whole"); }, 60000))
        << primaryLog().toStdString();
    // A take reads the settings that still read: the share works with them.
    const Run shared = share("settings.wav");
    EXPECT_EQ(shared.code, 0) << shared.err.toStdString();
    QTest::qWait(1000); // a save the start made would have landed by now: "none" is watched for a while
    EXPECT_EQ(bytesOf(settingsFile()), damaged);
    EXPECT_EQ(bytesOf(settingsFile() + ".unreadable"), damaged);
    EXPECT_EQ(primaryLog().count("could not be read whole"), 1);
    primary.terminate();
    ASSERT_TRUE(primary.waitForFinished(30000));

    // The next start finds the same copy and says nothing new.
    startPrimary();
    const Run again = run({"--version"});
    EXPECT_EQ(again.code, 0);
    QTest::qWait(1000); // a second notice would have been logged by now: "none" is watched for a while
    EXPECT_EQ(primaryLog().count("could not be read whole"), 1); // the log holds both starts
    EXPECT_FALSE(QFile::exists(settingsFile() + ".unreadable-2"));
    EXPECT_EQ(bytesOf(settingsFile()), damaged);
}

// A mode file cut short drops out of the list the keyboard and the picker see, but keeps its
// place in the saved order; mended, it is back where the user had it.
TEST_F(DamagedFilesRoad, AModeFileCutShortKeepsItsPlaceInTheOrderUntilItIsMended)
{
    Mode note = Mode::defaultVoiceMode();
    note.key = QStringLiteral("note");
    note.name = QStringLiteral("Note");
    note.voiceModelID = QStringLiteral("tiny");
    Mode live = note;
    live.key = QStringLiteral("live");
    live.name = QStringLiteral("Live");
    writeMode(note);
    writeMode(live);
    Settings settings;
    settings.modeKeys = {"note", "live", "voice"};
    writeSettings(settings);
    const QString liveFile = dataRoot() + "/documents/modes/live.json";
    const QByteArray whole = bytesOf(liveFile);
    write(liveFile, whole.left(120));
    const auto listed = [&] {
        QStringList keys;
        for (const PortalMode &mode : sharedState().modes)
            keys << mode.key;
        return keys;
    };
    const auto storedOrder = [&] {
        return Settings::fromJson(QJsonDocument::fromJson(bytesOf(settingsFile())).object()).modeKeys;
    };

    startPrimary();
    // A share runs once the start has read the modes and kept their order.
    const Run shared = share("order.wav");
    EXPECT_EQ(shared.code, 0) << shared.err.toStdString();
    EXPECT_EQ(listed(), QStringList({"note", "voice"}));
    EXPECT_TRUE(primaryLog().contains("Failed to decode mode at live.json")) << primaryLog().toStdString();
    EXPECT_EQ(storedOrder(), QStringList({"note", "live", "voice"}));
    EXPECT_EQ(bytesOf(liveFile), whole.left(120));
    primary.terminate();
    ASSERT_TRUE(primary.waitForFinished(30000));

    write(liveFile, whole);
    startPrimary();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return listed() == QStringList({"note", "live", "voice"});
        },
        60000))
        << listed().join(",").toStdString();
    EXPECT_EQ(storedOrder(), QStringList({"note", "live", "voice"}));
}

TEST_F(DamagedFilesRoad, ATruncatedSharedSuiteKeepsItsEntriesAndItsBytesAside)
{
    const QByteArray whole = R"({
    "keyboardLayout": "azerty",
    "keyboardLanguage": "fr",
    "keySoundsEnabled": false,
    "recordingSoundEffectsEnabled": false
}
)";
    const QByteArray truncated = whole.left(whole.indexOf("\"keySoundsEnabled\": f") + 21);
    write(suiteFile(), truncated);
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(suiteFile() + ".unreadable"); }, 60000));
    EXPECT_EQ(bytesOf(suiteFile() + ".unreadable"), truncated);
    // The registered defaults join the entries that still read; none of those is replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf(suiteFile()) != truncated; }, 30000));
    const QJsonObject now = QJsonDocument::fromJson(bytesOf(suiteFile())).object();
    EXPECT_EQ(now.value("keyboardLayout").toString(), "azerty");
    EXPECT_EQ(now.value("keyboardLanguage").toString(), "fr");
    EXPECT_TRUE(now.contains("recordingTimeoutInterval"));
}

TEST_F(DamagedFilesRoad, AnUnusableDataFolderRefusesTakesWithTheReasonUntilItIsWritableAgain)
{
    struct Case
    {
        const char *name;
        QString options;
        bool fill;
        QString cause;
    };
    const Case cases[] = {
        {"a full data folder", "size=64k,mode=0700", true, "disk"},
        {"a read-only data folder", "ro,mode=0700", false, "unable to open database file"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        QDir(databaseFolder()).removeRecursively();
        const QString copy = sharedCopyName(QStringLiteral("unusable-%1.wav").arg(i));
        {
            Mount mount(databaseFolder(), c.options);
            if (!mount.ok)
                GTEST_SKIP() << "needs root to mount a full or read-only folder";
            if (c.fill)
                fill(databaseFolder());
            startPrimary();
            ASSERT_TRUE(QFile::copy(jfk, copy));
            const Run refused = run({"--transcribe-file", copy}, 90000);
            EXPECT_EQ(refused.code, 1);
            EXPECT_TRUE(refused.err.contains("history is unavailable")) << refused.err.toStdString();
            EXPECT_TRUE(refused.err.contains(c.cause, Qt::CaseInsensitive)) << refused.err.toStdString();
            EXPECT_TRUE(QFile::exists(copy));
            // Later starts hand their requests to the running instance, which still answers.
            EXPECT_EQ(run({"--version"}).code, 0);
            ASSERT_EQ(primary.state(), QProcess::Running);
        }
        // Writable again under the same running instance: the kept copy is shared again and stored.
        // The history tries the database again at an access once this long has passed since its
        // last try: a time the program measures, not an event the test could wait on.
        QTest::qWait(DatabaseQueue::retryInterval);
        const Run again = run({"--transcribe-file", copy}, 90000);
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedRecordings() == 1; }, 90000));
        primary.terminate();
        ASSERT_TRUE(primary.waitForFinished(30000));
    }
}

TEST_F(DamagedFilesRoad, AHistoryThatCannotBeBroughtUpToDateRefusesTakesWithItsReasonAndLogsTheStatement)
{
    // A table the first migration would create stands there already: that migration fails.
    {
        QDir().mkpath(databaseFolder());
        Database outdated(databaseFolder() + "/sonavra.sqlite");
        outdated.execute("CREATE TABLE recording (id TEXT)");
    }
    startPrimary();
    const Run refused = share("outdated-history.wav");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("the history is unavailable (table recording already exists)"))
        << refused.err.toStdString();
    // The statement that failed is for the developer reading the log, not for the user.
    EXPECT_FALSE(refused.err.contains("CREATE TABLE")) << refused.err.toStdString();
    EXPECT_TRUE(primaryLog().contains("table recording already exists (in: CREATE TABLE recording"))
        << primaryLog().toStdString();
}

TEST_F(DamagedFilesRoad, AModelWhoseHeaderTheDecoderCannotWorkWithRefusesTheShareAndTheProgramGoesOn)
{
    // Its tensor table agrees with its header; whisper.cpp aborted in language detection on it.
    WhisperShape shape;
    shape.vocabulary = 16;
    writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin", shape);
    startPrimary();
    const QString copy = sharedCopyName("small-vocabulary.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));
    const Run refused = run({"--transcribe-file", copy}, 90000);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("damaged", Qt::CaseInsensitive)) << refused.err.toStdString();
    // The audio is stored as a recording that failed, with its cause, as any failed one is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedRecordings() == 1; }, 30000));
    EXPECT_EQ(run({"--version"}).code, 0);
    EXPECT_EQ(primary.state(), QProcess::Running);
}

TEST_F(DamagedFilesRoad, AKeptShareWhoseTranscriptionEndedTheProgramIsTriedOnceMoreThenLeft)
{
    // Long enough that the program is still transcribing when it is ended.
    const QString longSpeech = dirs.path() + "/long.wav";
    QStringList soxArgs;
    for (int i = 0; i < 12; ++i)
        soxArgs << jfk;
    soxArgs << longSpeech;
    ASSERT_EQ(QProcess::execute("sox", soxArgs), 0);
    const QString copy = sharedCopyName("ends-the-program.wav");
    const QString attempts = dirs.container() + "/." + QFileInfo(copy).fileName() + ".attempts";

    // The share, and the program ends mid-transcription (as a model that aborts would end it).
    startPrimary();
    ASSERT_TRUE(QFile::copy(longSpeech, copy));
    QProcess sender;
    sender.setProcessEnvironment(environment());
    sender.start(QStringLiteral(SONAVRA_APP), {"--transcribe-file", copy});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(attempts); }, 60000));
    crashPrimary();
    sender.waitForFinished(10000);
    ASSERT_TRUE(QFile::exists(copy));

    // The next start tries it once more, and ends the same way.
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return primaryLog().contains("kept by the last run"); }, 60000))
        << primaryLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf(attempts) == "2"; }, 30000));
    crashPrimary();

    // From then on the start leaves it, says so, and works.
    startPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return primaryLog().contains("not tried again at start"); }, 60000))
        << primaryLog().toStdString();
    EXPECT_TRUE(primaryLog().contains(QFileInfo(copy).fileName()));
    QTest::qWait(2000); // it keeps running: watched for a while
    EXPECT_EQ(primary.state(), QProcess::Running);
    EXPECT_EQ(bytesOf(attempts), "2");
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(run({"--version"}).code, 0);
}

} // namespace
