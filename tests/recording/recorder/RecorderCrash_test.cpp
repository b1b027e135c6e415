// A save killed at every one of its writes, in a second process: after recovery the store
// holds the recording whole or not at all, never a row without its folder or a folder
// without its row, and the shared audio is kept until the recording exists.
#include "support/recorder/RecorderRig.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

constexpr int maxWrites = 60; // far above the writes of one save

struct Outcome
{
    bool finished = false; // the child lived to the end
    int writes = 0;
};

Outcome runChild(const QString &root, const QString &copy, int k)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(RECORDER_CRASH_CHILD, {root, copy, QString::number(k)});
    EXPECT_TRUE(child.waitForFinished(30000));
    Outcome out;
    out.finished = child.exitStatus() == QProcess::NormalExit;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (out.finished) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        out.writes = words.value(1).toInt();
    }
    return out;
}

TEST(RecorderCrash, EveryWriteOfASaveCanBeInterrupted)
{
    int kills = 0;
    int writesOfOneSave = -1;
    for (int k = 1; k <= maxWrites; ++k) {
        IsolatedDirs dirs;
        QString copy;
        {
            RecorderRig setup(dirs.path(), false);
            copy = setup.sharedCopy(1.0, 0.5);
        }
        const Outcome outcome = runChild(dirs.path(), copy, k);

        // The restarted store.
        RecorderRig rig(dirs.path(), false);
        rig.recorder->recoverInterruptedTakes();
        const QList<RecordingMetadata> rows = rig.repository->fetchRecent(100);
        for (const RecordingMetadata &row : rows) {
            const QString meta = rig.recordingsPath + "/" + row.folderName + "/meta.json";
            ASSERT_TRUE(QFileInfo::exists(meta)) << "orphan row after write " << k;
            EXPECT_EQ(RecordingMetadata::readMetaJson(meta), row) << "write " << k;
            EXPECT_TRUE(QFileInfo::exists(rig.recordingsPath + "/" + row.folderName + "/output.wav"));
        }
        const QStringList entries =
            QDir(rig.recordingsPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList rowFolders;
        for (const RecordingMetadata &row : rows)
            rowFolders << row.folderName;
        for (const QString &entry : entries)
            EXPECT_TRUE(rowFolders.contains(entry))
                << "half-written take " << entry.toStdString() << " after write " << k;
        EXPECT_LE(rows.size(), 1);
        // Nothing is lost: either the recording exists or the shared audio is still there.
        EXPECT_TRUE(rows.size() == 1 || QFileInfo::exists(copy)) << "lost take after write " << k;

        if (outcome.finished) {
            EXPECT_EQ(rows.size(), 1);
            EXPECT_FALSE(QFileInfo::exists(copy));
            writesOfOneSave = outcome.writes;
            break;
        }
        ++kills;
    }
    ASSERT_GT(writesOfOneSave, 0) << "the save never finished within " << maxWrites << " writes";
    // Each write up to the end of the save was a kill point once (background writes of the
    // process, such as the shared state, can add a few from run to run).
    EXPECT_GE(kills, 5);
}

} // namespace
