#include "support/history/HistoryTestSupport.h"

#include "history/RecordingRepository.h"
#include "support/TempDir.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace sonavra;

namespace {

bool hasTakeFrom(const QString &recordings, int first)
{
    const QStringList takes = QDir(recordings).entryList({QStringLiteral("take-*")}, QDir::Dirs);
    return std::any_of(takes.cbegin(), takes.cend(),
                       [first](const QString &name) { return name.mid(5).toInt() >= first; });
}

// Kills a process that stores, edits and deletes takes at random moments, then checks that
// after recovery every row has its folder with an equal meta.json and every meta.json its row.
TEST(CrashRecovery, RowsAndFoldersAgreeAfterAKillAtAnyMoment)
{
    test::IsolatedDirs dirs;
    const QString db = dirs.path() + "/sonavra.sqlite";
    const QString recordings = dirs.path() + "/recordings";
    QDir().mkpath(recordings);
    const QString child = QString::fromLocal8Bit(qgetenv("HISTORY_CRASH_CHILD"));
    ASSERT_FALSE(child.isEmpty());
    QRandomGenerator rng(2026);
    int next = 1;
    int checkedRows = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess process;
        process.start(child, {db, recordings, QString::number(next)});
        ASSERT_TRUE(process.waitForStarted());
        // Once its first take is under way, the child is killed at a moment chosen by chance:
        // that moment is the test's input, not a wait for something. The child deletes its oldest
        // takes as it goes, so its first folder may be gone before it is seen; any folder of this
        // round's takes says it is under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasTakeFrom(recordings, next); }, 30000));
        QThread::msleep(40 + rng.bounded(160));
        process.kill();
        process.waitForFinished();
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << process.readAllStandardError().toStdString();
        next += 10000;

        DatabaseManager manager(db);
        RecordingRepository repository(manager, recordings);
        repository.recoverInterruptedWork();
        const QList<RecordingMetadata> rows = repository.fetchRecent(1 << 30);
        QSet<QString> rowFolders;
        for (const RecordingMetadata &row : rows) {
            rowFolders.insert(row.folderName);
            const QString meta = recordings + "/" + row.folderName + "/meta.json";
            ASSERT_TRUE(QFileInfo::exists(meta)) << row.folderName.toStdString();
            EXPECT_EQ(RecordingMetadata::readMetaJson(meta), row) << row.folderName.toStdString();
        }
        checkedRows += int(rows.size());
        const QStringList entries = QDir(recordings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            EXPECT_FALSE(entry.startsWith('.')) << entry.toStdString();
            if (QFileInfo::exists(recordings + "/" + entry + "/meta.json")) {
                EXPECT_TRUE(rowFolders.contains(entry)) << entry.toStdString();
            }
        }
        manager.dbQueue().write([](Database &d) { EXPECT_EQ(test::ftsIntegrityProblem(d), ""); });
    }
    EXPECT_GT(checkedRows, 0);
}

} // namespace
