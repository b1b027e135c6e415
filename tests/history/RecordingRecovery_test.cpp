/*
 * Checks that a recording's meta.json and its database row stay in step when a save or deletion is
 * cut short. Most tests build a half-finished state by hand, with hidden marker names, a renamed
 * folder or a trigger that refuses the row, then call recoverInterruptedWork and compare files and
 * rows. A save writes meta.json before the row, so recovery can rebuild a row from the file. A
 * deletion moves the folder aside first, and recovery then carries it through. No hidden entry may
 * be left once recovery is done.
 */
#include "support/SmallFileSystem.h"
#include "support/history/RecordingFixtures.h"
#include "support/history/RepositoryFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace sonavra;
using sonavra::test::makeRecording;
using sonavra::test::utc;

namespace {

// The on-disk states a crash can leave behind at each step of a save or a deletion, made by
// hand, and what recovery makes of them.
class RecoveryTest : public test::RepositoryFixture
{
protected:
    // Creates only the folder and its audio, the state before storeTake is called. n is both the
    // take number and the day in March, so it has to be a valid day.
    RecordingMetadata takeFolder(int n)
    {
        RecordingMetadata m = makeRecording(n, utc(2026, 3, n));
        QDir().mkpath(recordingsPath() + "/" + m.folderName);
        QFile audio(recordingsPath() + "/" + m.folderName + "/output.wav");
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        audio.write("RIFF....WAVE");
        return m;
    }
    // Makes an empty file; for a marker the name alone carries the meaning.
    void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList hiddenEntries()
    {
        // Markers start with a dot, and QDir leaves such names out unless Hidden is given.
        return QDir(recordingsPath()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(RecoveryTest, StoredTakeHasMetaJsonAndRowAndNoMarker)
{
    const RecordingMetadata m = takeFolder(1);
    repository->storeTake(m);
    EXPECT_EQ(RecordingMetadata::readMetaJson(recordingsPath() + "/take-1/meta.json"), m);
    EXPECT_EQ(repository->fetchRecording(m.id), m);
    EXPECT_TRUE(hiddenEntries().isEmpty());
    RecordingMetadata unsafe = m;
    // The folder name becomes part of a path, so one that climbs out of the recordings folder must
    // be refused.
    unsafe.folderName = "../elsewhere";
    EXPECT_THROW(repository->storeTake(unsafe), std::exception);
    // No folder was made for take 2, and storeTake doesn't create one.
    RecordingMetadata missing = makeRecording(2, utc(2026, 3, 2));
    EXPECT_THROW(repository->storeTake(missing), DatabaseError);
}

TEST_F(RecoveryTest, SaveInterruptedAfterMetaJsonIsCompletedFromTheFile)
{
    const RecordingMetadata m = takeFolder(1);
    QFile meta(recordingsPath() + "/take-1/meta.json");
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
    meta.write(RecordingRepository::encodeMetadata(m));
    // Closing flushes the buffer; until then recovery could find an empty or partial file.
    meta.close();
    touch(recordingsPath() + "/.saving-take-1");
    const RecordingRecoveryReport report = repository->recoverInterruptedWork();
    EXPECT_EQ(report.rowsRestored, 1);
    EXPECT_EQ(repository->fetchRecording(m.id), m);
    EXPECT_TRUE(hiddenEntries().isEmpty());
}

TEST_F(RecoveryTest, SaveInterruptedBeforeMetaJsonLeavesAnUnfinishedTakeWithoutARow)
{
    takeFolder(1);
    touch(recordingsPath() + "/.saving-take-1");
    const RecordingRecoveryReport report = repository->recoverInterruptedWork();
    EXPECT_EQ(report.rowsRestored, 0);
    // Without meta.json there is nothing to build a row from, so the take is reported by folder
    // name. Its marker goes, but the audio stays.
    EXPECT_EQ(report.unreadableTakes, QStringList({"take-1"}));
    EXPECT_TRUE(QFileInfo::exists(recordingsPath() + "/take-1/output.wav")); // the audio is kept
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
    EXPECT_TRUE(hiddenEntries().isEmpty());
}

TEST_F(RecoveryTest, FailedRowSaveOfATakeIsRetriedFromItsMetaJson)
{
    const RecordingMetadata m = takeFolder(1);
    // The trigger aborts the insert after meta.json has been written, which gives the gap between
    // file and row without a real crash.
    cli("CREATE TRIGGER refuse BEFORE INSERT ON recording BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
    EXPECT_THROW(repository->storeTake(m), DatabaseError);
    // The marker stays behind on purpose: it is what a later recovery has to go by.
    EXPECT_EQ(hiddenEntries(), QStringList({".saving-take-1"}));
    cli("DROP TRIGGER refuse;");
    EXPECT_EQ(repository->recoverInterruptedWork().rowsRestored, 1);
    EXPECT_EQ(repository->fetchRecording(m.id), m);
}

// Unlike a new take, an edit has an earlier state to return to. When the row can't be updated the
// old meta.json is restored byte for byte and no marker is left, so no recovery is needed.
TEST_F(RecoveryTest, FailedRowSaveOfAnEditPutsTheOldMetaJsonBack)
{
    const RecordingMetadata m = takeFolder(1);
    repository->storeTake(m);
    // Read inside a lambda so that the file is closed again before the save replaces it.
    const QByteArray before = [&] {
        QFile f(recordingsPath() + "/take-1/meta.json");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    RecordingMetadata edited = m;
    edited.speakers = QList<RecordingSpeaker>{{"Ada", 1}};
    cli("CREATE TRIGGER refuse BEFORE UPDATE ON recording BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
    EXPECT_THROW(repository->saveWithMetadataFile(edited), DatabaseError);
    QFile after(recordingsPath() + "/take-1/meta.json");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(repository->fetchRecording(m.id), m);
    EXPECT_TRUE(hiddenEntries().isEmpty());
    cli("DROP TRIGGER refuse;");
    repository->saveWithMetadataFile(edited);
    EXPECT_EQ(RecordingMetadata::readMetaJson(recordingsPath() + "/take-1/meta.json"), edited);
    EXPECT_EQ(repository->fetchRecording(m.id), edited);
}

TEST_F(RecoveryTest, AFullDiskLeavesTheOldMetaJsonOrNoneAndNoRowWithoutIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    // Must come before the first takeFolder, since a mount hides whatever the directory already
    // held.
    test::Mount mount(recordingsPath(), "size=64k,mode=0700");
    ASSERT_TRUE(mount.ok);
    // An absent file gives nullopt and an empty one an empty array, so the two can't be confused
    // in the comparisons below.
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    };
    const RecordingMetadata stored = takeFolder(1);
    repository->storeTake(stored);
    const std::optional<QByteArray> before = contents(recordingsPath() + "/take-1/meta.json");
    ASSERT_TRUE(before && !before->isEmpty());
    // The audio of take 2 has to be written while there is still room; only its meta.json should
    // meet the full disk.
    const RecordingMetadata fresh = takeFolder(2);
    test::fill(recordingsPath());

    try {
        repository->storeTake(fresh);
        ADD_FAILURE() << "a take was stored on a full disk";
    } catch (const DatabaseError &e) {
        // The system's own reason must reach the caller, which a check for the exception type
        // alone wouldn't show.
        EXPECT_TRUE(e.message().contains("No space left on device")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/take-2/meta.json"));
    EXPECT_EQ(repository->fetchRecording(fresh.id), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(recordingsPath() + "/take-2/output.wav"));

    RecordingMetadata edited = stored;
    edited.speakers = QList<RecordingSpeaker>{{"Ada", 1}};
    EXPECT_THROW(repository->saveWithMetadataFile(edited), DatabaseError);
    // A failed write mustn't damage the existing file, so the new contents can't have been written
    // over it in place.
    EXPECT_EQ(contents(recordingsPath() + "/take-1/meta.json"), before);
    EXPECT_EQ(repository->fetchRecording(stored.id), stored);

    // Room again: the same take is stored whole.
    ASSERT_TRUE(QFile::remove(recordingsPath() + "/filler"));
    repository->storeTake(fresh);
    EXPECT_EQ(RecordingMetadata::readMetaJson(recordingsPath() + "/take-2/meta.json"), fresh);
    EXPECT_EQ(repository->fetchRecording(fresh.id), fresh);
}

TEST_F(RecoveryTest, DeletionInterruptedAfterMovingTheFolderAsideIsFinished)
{
    const RecordingMetadata gone = takeFolder(1);
    const RecordingMetadata kept = takeFolder(2);
    repository->storeTake(gone);
    repository->storeTake(kept);
    // Once the folder has its .deleting- name the deletion counts as decided. Recovery finishes it
    // by removing row and folder instead of moving the folder back.
    ASSERT_TRUE(QFile::rename(recordingsPath() + "/take-1", recordingsPath() + "/.deleting-take-1"));
    const RecordingRecoveryReport report = repository->recoverInterruptedWork();
    EXPECT_EQ(report.deletionsCompleted, 1);
    EXPECT_FALSE(repository->fetchRecording(gone.id));
    EXPECT_TRUE(repository->fetchRecording(kept.id));
    EXPECT_TRUE(hiddenEntries().isEmpty());
}

TEST_F(RecoveryTest, DeleteEverythingInterruptedAfterMovingTheFolderIsFinished)
{
    repository->storeTake(takeFolder(1));
    repository->storeTake(takeFolder(2));
    // This name lies beside the recordings folder, not in it, so hiddenEntries wouldn't find it
    // and the test checks the path itself.
    ASSERT_TRUE(QFile::rename(recordingsPath(), recordingsPath() + ".deleting-all"));
    const RecordingRecoveryReport report = repository->recoverInterruptedWork();
    // Counts takes, not folders moved: one rename covered both.
    EXPECT_EQ(report.deletionsCompleted, 2);
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + ".deleting-all"));
    // The rename took the recordings folder away, so recovery has to create it anew for later
    // takes.
    EXPECT_TRUE(QFileInfo(recordingsPath()).isDir());
}

} // namespace
