/*
 * Follows a take through its life: open makes a folder named after the clock's second, write
 * appends samples, and finish either returns the take or removes an empty one. The folder stays
 * with the writer until it is released or discarded, and that decides whether the next open may
 * replace it. The tests use real files below a temporary folder and never move the clock, so
 * folder names can be compared exactly. Write errors are provoked with the process's file size
 * limit.
 */
#include "recording/audio/AudioRecordingWriter.h"

#include "foundation/Cancellation.h"
#include "foundation/records/RecordingState.h"
#include "recording/audio/AudioFileReader.h"

#include "support/audio/AudioTestTools.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

class AudioRecordingWriterTest : public testing::Test
{
protected:
    QString recordings() const { return dirs.path() + "/recordings"; }
    QStringList folders() const { return QDir(recordings()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    // Order matters: the writer's initialiser reads dirs and clock, so both must be declared
    // before it. They are also destroyed after it.
    IsolatedDirs dirs;
    ManualClock clock; // 2026-01-01, 1767225600 s since 1970
    AudioRecordingWriter writer{recordings(), clock};
};

// A sawtooth from -0.5 to 0.49 that repeats every 100 samples. It starts at the same value each
// time, so a shorter ramp equals the beginning of a longer one.
Samples ramp(std::size_t n)
{
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = float(i % 100) / 100.0f - 0.5f;
    return s;
}

} // namespace

TEST_F(AudioRecordingWriterTest, WritesATakeThatSoxAndLibsndfileRead)
{
    const QString path = awaitTask(writer.open());
    EXPECT_EQ(path, recordings() + "/1767225600/output.wav");
    const Samples first = ramp(4000);
    const Samples second = ramp(12000);
    awaitTask(writer.write(first));
    // An empty write in the middle must neither end the take nor change its count of 4000 + 12000
    // frames.
    awaitTask(writer.write({}));
    awaitTask(writer.write(second));
    const auto take = awaitTask(writer.finish());
    ASSERT_TRUE(take);
    EXPECT_EQ(take->url, path);
    EXPECT_EQ(take->frames, 16000);
    EXPECT_FALSE(take->writeFailed);
    // Finishing does not release the folder, so it can still be asked for.
    EXPECT_EQ(awaitTask(writer.folderURL()), std::optional<QString>(recordings() + "/1767225600"));

    const auto soxi = runTool("soxi", {"-V1", path});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.err.toStdString();
    EXPECT_TRUE(soxi.out.contains("Sample Rate    : 16000"));
    EXPECT_TRUE(soxi.out.contains("Channels       : 1"));
    EXPECT_FALSE(soxi.err.contains("WARN")) << soxi.err.toStdString();
    EXPECT_TRUE(soxi.out.contains("32-bit Floating Point PCM"));
    Samples all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(AudioFileReader::readNow(path), all);
}

TEST_F(AudioRecordingWriterTest, EmptyTakeLeavesNothing)
{
    awaitTask(writer.open());
    // The folder exists from open on, before any sample arrives, so an empty take has something to
    // clean up.
    EXPECT_EQ(folders().size(), 1);
    EXPECT_EQ(awaitTask(writer.finish()), std::nullopt);
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_EQ(awaitTask(writer.folderURL()), std::nullopt);
    // Without a take, finishing and discarding do nothing.
    EXPECT_EQ(awaitTask(writer.finish()), std::nullopt);
    // Nothing to compare here: these calls must simply return without throwing.
    awaitTask(writer.discard());
    awaitTask(writer.write(ramp(10)));
}

TEST_F(AudioRecordingWriterTest, TakesOfTheSameSecondNeverOverwriteASavedOne)
{
    awaitTask(writer.open());
    awaitTask(writer.write(ramp(1600)));
    const auto saved = awaitTask(writer.finish());
    ASSERT_TRUE(saved);
    // A second file in the saved folder, to show at the end that later takes left the whole folder
    // alone.
    QFile meta(recordings() + "/1767225600/meta.json");
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
    meta.write("{}");
    meta.close();
    // From here on the writer no longer owns the folder, so the next open has to choose another
    // name.
    awaitTask(writer.releaseFolder());

    // Same second: the next free second, a folder of its own that reads as a second too.
    EXPECT_EQ(awaitTask(writer.open()), recordings() + "/1767225601/output.wav");
    awaitTask(writer.write(ramp(800)));
    ASSERT_TRUE(awaitTask(writer.finish()));
    // Not released: the next take of that second replaces it, and never the saved one.
    EXPECT_EQ(awaitTask(writer.open()), recordings() + "/1767225601/output.wav");
    awaitTask(writer.discard());

    // Discarding removed 1767225601 alone; the saved take keeps its folder and its 1600 samples.
    EXPECT_EQ(folders(), QStringList{"1767225600"});
    EXPECT_EQ(AudioFileReader::readNow(saved->url).size(), 1600u);
    EXPECT_TRUE(QFileInfo::exists(meta.fileName()));
}

TEST_F(AudioRecordingWriterTest, ANameThatAStoredRecordingHoldsIsNeverTaken)
{
    // A row names 1767225600 and 1767225601 though their folders are gone: a new take of that
    // second must not take either name, or deleting one recording would remove the other's audio.
    writer.setNameTaken([](const QString &name) { return name == "1767225600" || name == "1767225601"; });
    // Neither name exists on disk, so only the callback can have ruled them out. The search goes
    // on second by second until a name is free.
    EXPECT_EQ(awaitTask(writer.open()), recordings() + "/1767225602/output.wav");
    awaitTask(writer.discard());
}

TEST_F(AudioRecordingWriterTest, AnImportEndsAtOnceWhenTheProgramQuits)
{
    const QString source = dirs.path() + "/long.wav";
    const auto r = runTool("sox", {"-n", "-r", "16000", "-c", "1", source, "synth", "30", "sine", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Cancelled before the import begins, so the request has to be remembered and not just
    // interrupt work in progress.
    writer.cancelImports();
    EXPECT_THROW(awaitTask(writer.importAudio(source)), CancelledError);
    // Import must leave the user's file in place, even when it fails.
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(AudioRecordingWriterTest, AFailedWriteKeepsWhatWasWrittenAndReportsIt)
{
    awaitTask(writer.open());
    EXPECT_EQ(awaitTask(writer.write(ramp(8000))), std::nullopt); // 32 kB
    // Let the file grow no further: the next writes fail as on a full disk, each with the
    // system's reason.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // Only the soft limit is lowered; a process may raise that again up to the hard limit, which
    // makes the restore below possible. 40000 bytes hold the 32000 already written, but not the
    // 64000 of the next write.
    rlimit limited = original;
    limited.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::optional<QString> first = awaitTask(writer.write(ramp(16000)));
    const std::optional<QString> second = awaitTask(writer.write(ramp(16000)));
    // Restored before the checks and before finish, so the limit cannot disturb them or later
    // tests.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    EXPECT_EQ(first, QString("File too large"));
    EXPECT_EQ(second, QString("File too large"));

    const auto take = awaitTask(writer.finish());
    ASSERT_TRUE(take);
    EXPECT_TRUE(take->writeFailed);
    // At least, not exactly: the part of a failed write that still fitted may count as well.
    EXPECT_GE(take->frames, 8000);
    const Samples kept = AudioFileReader::readNow(take->url);
    ASSERT_GE(kept.size(), 8000u);
    EXPECT_EQ(Samples(kept.begin(), kept.begin() + 8000), ramp(8000));
}

TEST_F(AudioRecordingWriterTest, AFailedWriteWithNothingWrittenThrows)
{
    awaitTask(writer.open());
    // By default this signal ends the process when a file passes its size limit. Ignored, the
    // write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit limited = original;
    // The limit equals the size the file already has after open, so not one sample fits.
    limited.rlim_cur = QFileInfo(recordings() + "/1767225600/output.wav").size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is left aside: the failure has to come back from finish.
    awaitTask(writer.write(ramp(4000)));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    try {
        awaitTask(writer.finish());
        FAIL() << "no error";
    } catch (const AudioRecordingWriter::FailureError &e) {
        EXPECT_EQ(e.failure(), AudioRecordingWriter::Failure::writeFailed);
    }
    // With no audio to keep, the folder is removed along with the error.
    EXPECT_TRUE(folders().isEmpty());
}

TEST_F(AudioRecordingWriterTest, FolderThatCannotBeCreatedIsAnError)
{
    QFile blocker(recordings());
    // This can only succeed because constructing the writer does not create the folder yet.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(awaitTask(writer.open()), AudioFileWriteError);
    // A failed open must not leave the writer holding a folder.
    EXPECT_EQ(awaitTask(writer.folderURL()), std::nullopt);
}

TEST_F(AudioRecordingWriterTest, ImportConvertsAFileIntoATake)
{
    const QString source = dirs.path() + "/shared.wav";
    const auto r = runTool("sox", {"-n", "-r", "44100", "-c", "2", source, "synth", "0.5", "sine", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString path = awaitTask(writer.importAudio(source));
    EXPECT_EQ(path, recordings() + "/1767225600/output.wav");
    // Half a second at 16 kHz is 8000 samples, whatever the source's rate and channel count.
    EXPECT_NEAR(double(AudioFileReader::readNow(path).size()), 8000.0, 2.0);
}

TEST_F(AudioRecordingWriterTest, ImportOfAnEmptyFileIsNoVoiceAndLeavesTheFolderUntilTheNextTake)
{
    const QString source = dirs.path() + "/empty.wav";
    // Trimming to zero length leaves a valid WAV file without samples.
    const auto r = runTool("sox", {"-n", "-r", "16000", "-c", "1", source, "trim", "0", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    try {
        awaitTask(writer.importAudio(source));
        FAIL() << "no error";
    } catch (const RecordingError &e) {
        EXPECT_EQ(e.kind(), RecordingError::Code::noVoiceDetected);
    }
    // Unlike finish on an empty take, a failed import keeps its folder until discard.
    EXPECT_EQ(folders().size(), 1);
    awaitTask(writer.discard());
    EXPECT_TRUE(folders().isEmpty());

    EXPECT_THROW(awaitTask(writer.importAudio(dirs.path() + "/missing.wav")), AudioFileException);
}
