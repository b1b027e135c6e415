// Shared files, re-processing, start refusals and the pure helpers, on a real database, take
// writer, shared state and container (no microphone needed).
#include "support/recorder/RecorderRig.h"

#include "shell/bridge/SharedAudioFile.h"

#include "support/Await.h"
#include "support/TempDir.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace sonavra;
using namespace sonavra::test;

namespace {

class RecorderFiles : public ::testing::Test
{
protected:
    // Must stay declared before the rig: members are initialised in order of declaration and the
    // rig's initializer calls dirs.path(). They are destroyed in reverse, so the rig is gone
    // before its directories are.
    IsolatedDirs dirs;
    RecorderRig rig{dirs.path(), false};

    // Asks the database again at each call instead of keeping a list, so a test can call it before
    // and after a step and see the change. The result is a temporary, which is why the tests copy
    // a row out of it before using it further.
    QList<RecordingMetadata> rows() const { return rig.repository->fetchRecent(100); }
};

// The joining space depends on how the partial text begins, not on how the confirmed text ends.
// "Hello." and "world" get one, " world" and "\nworld" bring their own whitespace and get none,
// and "Hello " with "world" ends up with two. With either side empty no space is added, so the
// text neither starts nor ends with a stray one.
TEST(RecorderText, JoinsConfirmedAndPartialText)
{
    struct Case
    {
        QString confirmed;
        // No partial text and an empty one are different inputs, but both must leave the confirmed
        // text exactly as it is.
        std::optional<QString> partial;
        QString expected;
    };
    const QList<Case> cases = {
        {"Hello.", QString("world"), "Hello. world"},
        {"Hello ", QString("world"), "Hello  world"},
        {"Hello", QString(" world"), "Hello world"},
        {"Hello", QString("\nworld"), "Hello\nworld"},
        {"", std::nullopt, ""},
        {"", QString("partial"), "partial"},
        {"Done", QString(""), "Done"},
        {"Done", std::nullopt, "Done"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Recorder::joinRealtimeText({c.confirmed, c.partial}), c.expected) << c.confirmed.toStdString();
}

// The samples are compared with their sign, not by size, and the result is then held within 0 and
// 1. In the first case 1.7 is the largest and becomes 1.0, while -3.0 does not count as loud. In
// the second the largest is -0.1, which becomes 0.0. An empty list also gives 0.0, so a caller
// needs no check of its own.
TEST(RecorderText, LevelIsTheLargestValueWithinZeroAndOne)
{
    EXPECT_EQ(Recorder::level({0.2f, 1.7f, -3.0f}), 1.0f);
    EXPECT_EQ(Recorder::level({-0.5f, -0.1f}), 0.0f);
    EXPECT_EQ(Recorder::level({}), 0.0f);
    EXPECT_FLOAT_EQ(Recorder::level({0.1f, 0.4f}), 0.4f);
}

TEST_F(RecorderFiles, ASharedFileBecomesARecordingAndItsCopyIsRemoved)
{
    const QString copy = rig.sharedCopy(1.0, 0.5);
    // With the app marked as not active, the take must still end without any notification; the
    // last expectation of this test relies on this being set before the share.
    rig.appActive = false;
    await(rig.recorder->transcribeSharedFile(copy));

    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_FALSE(QFileInfo::exists(copy));
    ASSERT_EQ(rows().size(), 1);
    const RecordingMetadata row = rows().first();
    EXPECT_EQ(row.recordingDevice, "Default");
    EXPECT_EQ(row.finalText(), rig.batch->text);
    // The database row and meta.json are two records of one recording and have to agree; several
    // tests here compare them in this way.
    EXPECT_EQ(RecordingMetadata::readMetaJson(rig.recordingsPath + "/" + row.folderName + "/meta.json"), row);
    // Asserted, not just expected, so the test stops here if the recorder kept no completed
    // recording.
    ASSERT_TRUE(rig.recorder->completedRecording());
    EXPECT_EQ(rig.recorder->displayText(), rig.batch->text);
    EXPECT_FALSE(rig.recorder->error());
    const PortalState shared = rig.shared();
    EXPECT_EQ(shared.recordingState, RecordingState::complete);
    EXPECT_FALSE(shared.pendingResult); // the app's own take leaves nothing for the keyboard
    EXPECT_TRUE(rig.notifications().isEmpty());
}

TEST_F(RecorderFiles, SegmentsThatCannotBeStoredCostNeitherAudioNorText)
{
    // JSON has no number for infinity, so a segment with such a time cannot be written as it
    // stands. The transcribed text itself is ordinary, which lets the test tell the loss of the
    // segments from the loss of the recording.
    rig.batch->segments = {{rig.batch->text, std::numeric_limits<float>::infinity(), 1.0f, std::nullopt, std::nullopt}};
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.5)));

    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_FALSE(rig.recorder->error());
    ASSERT_EQ(rows().size(), 1);
    const RecordingMetadata row = rows().first();
    EXPECT_EQ(row.finalText(), rig.batch->text);
    // The segments are absent as a whole, in the row and, by the comparison below, in meta.json as
    // well. Dropping them on one side only would make the two records differ.
    EXPECT_FALSE(row.segments);
    const QDir folder(rig.recordingsPath + "/" + row.folderName);
    EXPECT_EQ(RecordingMetadata::readMetaJson(folder.filePath("meta.json")), row);
    // Takes any of the three audio formats, since the test is about the audio surviving and not
    // about the form it is kept in.
    EXPECT_FALSE(folder.entryList({"*.wav", "*.opus", "*.ogg"}, QDir::Files).isEmpty());
}

// Silence counts as a finished take with a notice, not as a failed start: the state becomes
// complete while the error says that no voice was detected.
TEST_F(RecorderFiles, ASilentSharedFileIsDeliveredAsNoVoiceDetected)
{
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.0)));
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_EQ(rig.recorder->error(), RecordingError(RecordingError::noVoiceDetected));
    // The whole list is compared, so this also shows that a shared file plays no start or stop
    // cue.
    EXPECT_EQ(rig.cues, QList<RecorderCue>{RecorderCue::noResult});
    EXPECT_EQ(rig.awaitNotifications({DarwinNotification::noVoiceDetected}),
              QList<DarwinNotification>{DarwinNotification::noVoiceDetected});
}

TEST_F(RecorderFiles, NoVoiceIsJudgedOnTheDeliveredText)
{
    // The voice step hears nothing but the language model still writes text: that is delivered.
    Mode mode = localMode("note", "local-1");
    mode.languageModelEnabled = true;
    rig.useMode(mode);
    // The two pieces are joined as they come. The space belongs to the first one, so "Written "
    // and "by the model" give "Written by the model" with nothing added in between.
    rig.llm->pieces = {"Written ", "by the model"};
    QStringList shown;
    // Collects the text at each change signal, so that the test can see what was shown along the
    // way and not only what is left at the end.
    QObject::connect(rig.recorder.get(), &Recorder::displayTextChanged, [&] { shown << rig.recorder->displayText(); });
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.5)));
    EXPECT_EQ(rig.recorder->displayText(), "Written by the model");
    EXPECT_FALSE(rig.recorder->error());
    EXPECT_TRUE(rig.cues.isEmpty());
    // Checked besides the final text above: the model's text must have been announced by a signal,
    // or a view that only listens for changes would miss it.
    EXPECT_TRUE(shown.contains("Written by the model"));
}

// A key that cannot be read costs only the language model step. The take is still stored and
// completed with its transcribed text, and the reason is reported next to it as an error.
TEST_F(RecorderFiles, ALanguageModelWhoseKeyTheKeyringDidNotGiveLeavesTheTextAsTranscribedAndSaysWhy)
{
    Mode mode = localMode("note", "local-1");
    mode.languageModelEnabled = true;
    rig.useMode(mode);
    rig.llm->pieces = {"Written ", "by the model"};
    rig.models.keyProblem = QStringLiteral("the keyring did not answer, so the API key of the language model "
                                           "\"Mine\" could not be read; the text is kept as transcribed");
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.5)));

    ASSERT_TRUE(rig.recorder->completedRecording());
    const RecordingMetadata stored = rig.recorder->completedRecording()->metadata;
    // value(0) gives a default row when the list is empty, so a missing recording fails this
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(rows().value(0).id, stored.id) << "the recording is stored";
    EXPECT_FALSE(stored.llmResult) << "the language model ran without its key";
    EXPECT_FALSE(stored.result.isEmpty());
    EXPECT_EQ(rig.recorder->displayText(), stored.result);
    ASSERT_TRUE(rig.recorder->error());
    // Only the kind is compared here because this error also carries a reason; the next
    // expectation looks for that reason in the text the user is shown.
    EXPECT_EQ(rig.recorder->error()->kind(), RecordingError::llmProcessingFailed);
    EXPECT_TRUE(rig.recorder->error()->localizedDescription().contains("the keyring did not answer"))
        << rig.recorder->error()->localizedDescription().toStdString();
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
}

TEST_F(RecorderFiles, OnlySharedCopiesDirectlyInTheContainerAreTaken)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The same well-formed name is used in the wrong places below, so those paths can be refused
    // only for where they are. The files with a malformed name lie directly in the container, so
    // they can be refused only for what they are called.
    const QString name = "shared_audio_" + uuid + "_clip.wav";
    QDir().mkpath(rig.container + "/inner");
    QDir().mkpath(dirs.path() + "/elsewhere");
    writeTone(rig.container + "/inner/" + name, 0.5, 0.5);
    writeTone(dirs.path() + "/elsewhere/" + name, 0.5, 0.5);
    writeTone(rig.container + "/notes.wav", 0.5, 0.5);
    writeTone(rig.container + "/shared_audio_not-a-uuid_clip.wav", 0.5, 0.5);
    // The link's own name and place are both valid; only its being a link, with a target outside
    // the container, is left as the reason to refuse it.
    QFile::link(dirs.path() + "/elsewhere/" + name,
                rig.container + "/shared_audio_" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "_link.wav");
    // The link's name holds a fresh identifier that was not kept, so it is read back from the
    // directory.
    const QString link = QDir(rig.container).entryList({"*_link.wav"}, QDir::System | QDir::Files).value(0);
    QDir().mkpath(rig.container + "/shared_audio_" + uuid + "_folder.wav");

    const QStringList refused = {
        rig.container + "/inner/" + name,
        dirs.path() + "/elsewhere/" + name,
        rig.container + "/../elsewhere/" + name,
        rig.container + "/notes.wav",
        rig.container + "/shared_audio_not-a-uuid_clip.wav",
        rig.container + "/" + link,
        rig.container + "/shared_audio_" + uuid + "_folder.wav",
        rig.container + "/shared_audio_" + uuid + "_missing.wav",
    };
    for (const QString &path : refused) {
        // exists() follows a link and reports on its target, so isSymLink() is asked as well;
        // otherwise a link whose target had been removed would look the same as a removed link.
        const bool existed = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
        await(rig.recorder->transcribeSharedFile(path));
        // A refusal leaves the path as it was: what was there stays, and the missing file is not
        // created. The state stays ready, so one refused path cannot hinder the next.
        EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), existed) << path.toStdString();
        EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(dirs.path() + "/elsewhere/" + name)); // a link's target is never touched
    // No path got as far as transcription, so the refusal comes before any work is done, and
    // before a take folder is made.
    EXPECT_EQ(rig.batch->calls, 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(rig.takeFolders().isEmpty());

    // A ".." piece is refused even where it stays inside, since a linked folder before it
    // would lead out; the copy it names stays and is taken by its plain path.
    const QString viaDots = rig.container + "/inner/../" + name;
    // Written only now, after the loop, so that the only valid copy in the container cannot affect
    // the refusals above.
    writeTone(rig.container + "/" + name, 0.5, 0.5);
    await(rig.recorder->transcribeSharedFile(viaDots));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(rig.container + "/" + name));
    await(rig.recorder->transcribeSharedFile(rig.container + "/" + name));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(rig.container + "/" + name));
}

TEST_F(RecorderFiles, ALinkedFolderInTheContainerCannotLeadToAFileOutsideIt)
{
    const QString name = SharedAudioFile::makeName("clip.wav");
    QDir().mkpath(dirs.path() + "/elsewhere/deeper");
    writeTone(dirs.path() + "/elsewhere/" + name, 0.5, 0.5);
    // Makes the two readings of the path below differ. Shortened as text, way/../name is the name
    // directly in the container. The file system follows the link first, reaches elsewhere/deeper,
    // and ".." then leads to elsewhere, where a real file of that name is waiting.
    ASSERT_TRUE(QFile::link(dirs.path() + "/elsewhere/deeper", rig.container + "/way"));
    await(rig.recorder->transcribeSharedFile(rig.container + "/way/../" + name));
    EXPECT_TRUE(QFileInfo::exists(dirs.path() + "/elsewhere/" + name));
    EXPECT_EQ(rig.batch->calls, 0);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RecorderFiles, AShareWhileBusyIsKeptAndAnnounced)
{
    // Declared before the held task and captured by reference, so the test decides when the first
    // transcription may go on.
    bool release = false;
    rig.batch->hold = [&](CancelToken) -> QCoro::Task<void> {
        // Sleeping inside the coroutine hands control back to the event loop; a plain blocking
        // loop would never let the test reach the line that sets the flag.
        while (!release) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
    };
    const QString first = rig.sharedCopy(1.0, 0.5);
    auto running = rig.recorder->transcribeSharedFile(first);
    // Waits until the transcription has really been entered. Without this the second share could
    // arrive before the recorder is busy and would test something else.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.batch->calls == 1; }, 30000));
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::processing);

    QSignalSpy deferred(rig.recorder.get(), &Recorder::sharedFileDeferred);
    const QString second = rig.sharedCopy(1.0, 0.5);
    // Returns while the first take is still held, so a deferred share does not wait for the
    // running one. The copy stays on disk and the signal carries its path, which is what a later
    // attempt needs.
    await(rig.recorder->transcribeSharedFile(second));
    EXPECT_TRUE(QFileInfo::exists(second));
    ASSERT_EQ(deferred.size(), 1);
    EXPECT_EQ(deferred.first().first().toString(), second);

    release = true;
    // The first take has to run to its end before rows are counted and before the second copy is
    // offered again, since the recorder is busy until then.
    await(std::move(running));
    EXPECT_EQ(rows().size(), 1);
    // Once idle the kept copy goes through.
    await(rig.recorder->transcribeSharedFile(second));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(RecorderFiles, CancellingASharedFileLeavesNoFolderOrRow)
{
    rig.batch->hold = [](CancelToken cancel) -> QCoro::Task<void> {
        // The loop has no other way out than the token, so the test can finish only if cancel()
        // really reaches the running transcription.
        while (!cancel.isCancelled())
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    const QString copy = rig.sharedCopy(1.0, 0.5);
    auto running = rig.recorder->transcribeSharedFile(copy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.batch->calls == 1; }, 30000));
    await(rig.recorder->cancel());
    // The cancelled task is awaited as well, so the checks below see the state after it has wound
    // up and not halfway through.
    await(std::move(running));
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(rig.takeFolders().isEmpty());
    // Cancelling uses up the shared copy, unlike a share that is deferred while busy, whose copy
    // is kept for another attempt.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(rig.recorder->error());
}

// A take the last run left on disk before its save began becomes a recording under the mode
// its folder noted while it was recorded.
TEST_F(RecorderFiles, AKeptTakeIsStoredUnderTheModeItsFolderNotes)
{
    const struct
    {
        const char *folder;
        // Three situations are told apart: no value means no note file, an empty value means a
        // file of no bytes, and anything else is the file's content. The first two and the
        // overlong note must all lead to a recording without a mode name.
        std::optional<QByteArray> note;
        std::optional<QString> modeName;
    } cases[] = {
        {"1767225600", QByteArray("Email"), QString("Email")},
        {"1767225601", QString("Caf\u00e9 \u2709").toUtf8(), QString("Caf\u00e9 \u2709")},
        {"1767225602", std::nullopt, std::nullopt},          // taken before takes noted their mode
        {"1767225603", QByteArray(), std::nullopt},          // cut short while being written
        {"1767225604", QByteArray(5000, 'x'), std::nullopt}, // no mode name is that long
    };
    for (const auto &c : cases) {
        const QString folder = rig.recordingsPath + "/" + c.folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        writeTone(folder + "/output.wav", 1.0, 0.5);
        // Asks whether there is a note, not whether it has content, so the empty note still
        // creates its file.
        if (c.note) {
            QFile note(folder + "/" + Recorder::takeModeFileName);
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(*c.note);
        }
    }

    rig.recorder->recoverInterruptedTakes();

    const QList<RecordingMetadata> stored = rows();
    // All five takes are stored: an unusable note costs the mode name, not the recording.
    ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // Looks the row up by its folder, so the test does not depend on the order in which the
        // rows come back.
        const auto row = std::find_if(stored.begin(), stored.end(),
                                      [&](const RecordingMetadata &m) { return m.folderName == c.folder; });
        ASSERT_NE(row, stored.end());
        EXPECT_EQ(row->modeName, c.modeName);
        // One second of audio gives 1000, so the duration is in milliseconds; these folders hold
        // no other record of it than the audio itself.
        EXPECT_EQ(row->duration, 1000);
        const QString folder = rig.recordingsPath + "/" + c.folder;
        EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json").modeName, c.modeName);
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + Recorder::takeModeFileName)) << "meta.json holds it now";
        // Recovery stores the take but does not transcribe it. The marker stays in the folder
        // until transcribeKeptTakes() has dealt with it, as the next test shows.
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + Recorder::untranscribedMarkerName));
    }
}

TEST_F(RecorderFiles, AnEmptyMetaJsonIsWrittenAgainFromItsRowAndATakeWithoutWordsIsTranscribedOnce)
{
    // What a full disk left before the writes were checked: a row, its audio, and a meta.json of
    // no bytes; the take's audio had been cut by the same disk, so a row without words is heard
    // again.
    const struct
    {
        const char *folder;
        QString text;
        // Tells a meta.json of no bytes from none at all. Only the empty file is taken as a sign
        // of damage to repair.
        bool emptyMeta = true; // else none at all: not what a full disk leaves, and left alone
    } cases[] = {
        {"1767225600", QString()},
        {"1767225601", QString("words it already had")},
        {"1767225602", QString(), false},
    };
    for (const auto &c : cases) {
        const QString folder = rig.recordingsPath + "/" + c.folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        writeTone(folder + "/output.wav", 1.0, 0.5);
        if (c.emptyMeta) {
            QFile meta(folder + "/meta.json");
            // Opening for writing creates the file, and nothing is written to it, so it is left
            // with a size of zero when it closes at the end of this block.
            ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
        }
        RecordingMetadata m;
        m.id = QUuid::createUuid();
        m.folderName = c.folder;
        m.datetime = QDateTime::fromSecsSinceEpoch(QString(c.folder).toLongLong(), QTimeZone::utc());
        m.duration = 1000;
        m.rawResult = m.result = c.text;
        // Saved straight to the database, past the recorder, which would also have written a
        // meta.json.
        rig.repository->save(m);
    }

    // The order matters: recovery finds the damaged takes and prepares them, and only then can
    // transcribeKeptTakes() pick up the one that needs words.
    rig.recorder->recoverInterruptedTakes();
    await(rig.recorder->transcribeKeptTakes());

    // Of the three takes only the first is transcribed: it has an empty meta.json and no text. The
    // second has its words already, and the third has no meta.json and is left alone although its
    // text is empty too.
    EXPECT_EQ(rig.batch->calls, 1);
    const QList<RecordingMetadata> stored = rows();
    ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const auto row = std::find_if(stored.begin(), stored.end(),
                                      [&](const RecordingMetadata &m) { return m.folderName == c.folder; });
        ASSERT_NE(row, stored.end());
        const QString folder = rig.recordingsPath + "/" + c.folder;
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + Recorder::untranscribedMarkerName));
        if (!c.emptyMeta) {
            EXPECT_EQ(row->finalText(), QString());
            EXPECT_FALSE(QFileInfo::exists(folder + "/meta.json"));
            continue;
        }
        // The first take gets the new transcription, while the second keeps "words it already
        // had"; a repair must not replace text that exists.
        EXPECT_EQ(row->finalText(), c.text.isEmpty() ? rig.batch->text : c.text);
        EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json"), *row);
    }
}

TEST_F(RecorderFiles, ReprocessingUpdatesTheRecordingInPlace)
{
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.5)));
    // A copy, so it still holds the first text when it is compared with the recorder's own
    // recording at the end.
    const Recording first = *rig.recorder->completedRecording();
    const QString metaPath = rig.recordingsPath + "/" + first.metadata.folderName + "/meta.json";

    // Changed between the two runs, so the old and the new result can be told apart wherever they
    // are read.
    rig.batch->text = "Noch einmal";
    const Recording again = await(rig.recorder->reprocess(first, localMode("german", "local-1", false, "de")));
    EXPECT_EQ(again.metadata.id, first.metadata.id);
    EXPECT_EQ(again.metadata.folderName, first.metadata.folderName);
    EXPECT_EQ(again.metadata.finalText(), "Noch einmal");
    // Still one row: the new text replaces the old under the same id and folder, and no second
    // recording is added.
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().finalText(), "Noch einmal");
    EXPECT_EQ(RecordingMetadata::readMetaJson(metaPath).finalText(), "Noch einmal");
    // The recorder's own state is untouched.
    EXPECT_EQ(rig.recorder->completedRecording()->metadata.finalText(), first.metadata.finalText());
    EXPECT_EQ(rig.recorder->recordingState(), RecordingState::complete);
}

// Each refusal has to reach the caller as an error and leave the stored recording as it was. A
// recording that already has its text is worth more than a half-finished new one, so the language
// model failing here ends the whole attempt.
TEST_F(RecorderFiles, ReprocessingRefusals)
{
    await(rig.recorder->transcribeSharedFile(rig.sharedCopy(1.0, 0.5)));
    const Recording stored = *rig.recorder->completedRecording();
    const QString metaPath = rig.recordingsPath + "/" + stored.metadata.folderName + "/meta.json";
    // Reads the file from disk at each call, so calling it before and after the attempts compares
    // two real states of the file.
    auto metaBytes = [&] {
        QFile f(metaPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = metaBytes();
    rig.models.models["cloud-1"] = localModel("cloud-1");
    rig.models.models["cloud-1"].engine = EngineType::cloud;
    rig.models.cloudIds = {"cloud-1"};
    rig.cloudAllowed = false;
    // The next two modes reach the same error in different ways: here the language model is found
    // but fails when used, and below its id is among the missing ones.
    Mode failing = localMode("note", "local-1");
    failing.languageModelEnabled = true;
    rig.llm->failure = std::make_exception_ptr(RecordingError(RecordingError::llmProcessingFailed));
    Mode missing = localMode("message", "local-1");
    missing.languageModelEnabled = true;
    missing.languageModelID = "gone-llm";
    rig.models.missingLanguageModels = {"gone-llm"};

    struct Case
    {
        Mode mode;
        RecordingError expected;
    };
    const QList<Case> cases = {
        {localMode("gone", "missing"), RecordingError::modelNotFound},
        {localMode("cloud", "cloud-1"), RecordingError::cloudModelsDisabled},
        {failing, RecordingError::llmProcessingFailed},
        {missing, RecordingError::llmProcessingFailed},
    };
    for (const Case &c : cases) {
        try {
            await(rig.recorder->reprocess(stored, c.mode));
            // Reached only when reprocess() returned without throwing. Without it, a refusal that
            // never came would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.mode.key.toStdString();
        } catch (const RecordingError &e) {
            EXPECT_EQ(e, c.expected) << c.mode.key.toStdString();
        }
    }
    // Compares the bytes and not the parsed fields, so a rewrite that changed only the layout
    // would show too. It runs after all four attempts, so none of them may have left a change.
    EXPECT_EQ(metaBytes(), before); // nothing was stored
    EXPECT_EQ(rows().first(), stored.metadata);
}

TEST_F(RecorderFiles, StartRefusalsReportAndStayReady)
{
    rig.models.models["unpacked"] = localModel("unpacked");
    struct Case
    {
        QString name;
        // Run after the defaults are restored, so each case starts from a working setup with
        // exactly one thing wrong.
        std::function<void()> arrange;
        RecordingError error;
        DarwinNotification posted;
    };
    // A missing input and an unusable model are reported differently: the first posts
    // recordingFailed, the other two post recordingRejected together with the error modelNotFound.
    const QList<Case> cases = {
        {"no input", [&] { rig.microphone = false; }, RecordingError::recordingFailed,
         DarwinNotification::recordingFailed},
        {"model gone", [&] { rig.useMode(localMode("voice", "missing")); }, RecordingError::modelNotFound,
         DarwinNotification::recordingRejected},
        {"not installed", [&] { rig.useMode(localMode("voice", "unpacked")); }, RecordingError::modelNotFound,
         DarwinNotification::recordingRejected},
    };
    for (const Case &c : cases) {
        rig.microphone = true;
        rig.useMode(localMode("voice", "local-1"));
        c.arrange();
        // Takes out whatever was posted before, so that the exact comparison below sees only the
        // notification of this case.
        rig.notifications(50);
        QStringList states;
        // The connection is kept so that it can be cut again after the attempt. The list it writes
        // to lives for one pass of the loop, and a connection left in place would write to it
        // after its end.
        auto connection = QObject::connect(rig.recorder.get(), &Recorder::recordingStateChanged,
                                           [&] { states << rig.recorder->recordingStateName(); });
        await(rig.recorder->startRecording(InvocationSource::keyboard()));
        QObject::disconnect(connection);
        EXPECT_EQ(rig.recorder->recordingState(), RecordingState::ready) << c.name.toStdString();
        EXPECT_TRUE(states.isEmpty()) << c.name.toStdString(); // never published initializing
        EXPECT_EQ(rig.recorder->error(), c.error) << c.name.toStdString();
        EXPECT_EQ(rig.awaitNotifications({c.posted}), QList<DarwinNotification>{c.posted}) << c.name.toStdString();
        // A refused start must not leave the microphone open, even though the state alone would
        // already look idle.
        EXPECT_FALSE(rig.recorder->hasCaptureSession());
    }
    await(rig.recorder->cancel()); // in ready only the error goes
    EXPECT_FALSE(rig.recorder->error());
}

} // namespace
