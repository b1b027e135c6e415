/*
 * Checks that databases of every earlier schema version end up with the same final schema and keep
 * their rows, and that damaged, failing or unreachable files are handled without loss. Tests build
 * an old file from SQL fixtures, open it with a DatabaseManager, which runs the outstanding
 * migrations, and then inspect the file through runSqliteCli(). Where the manager isn't needed any
 * more, a block or reset() closes it before the file is inspected. The expected columns and schema
 * objects are lists of output lines, so a new migration has to update them together with the
 * version lists.
 */
#include "support/history/HistoryTestSupport.h"

#include "history/DatabaseManager.h"
#include "history/sqlite/Migrator.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace sonavra;
using sonavra::test::runSqliteCli;

namespace {

// PRAGMA table_info rows (cid|name|type|notnull|dflt_value|pk) of the final schema.
const QStringList kRecordingColumns = {
    "0|id|TEXT|1||1",
    "1|folderName|TEXT|1||0",
    "2|datetime|TEXT|1||0",
    "3|modeName|TEXT|0||0",
    "4|voiceModelName|TEXT|0||0",
    "5|languageModelName|TEXT|0||0",
    "6|duration|INTEGER|1||0",
    "7|processingTimeVoiceModel|INTEGER|1|0|0",
    "8|processingTimeLanguageModel|INTEGER|1|0|0",
    "9|recordingDevice|TEXT|1|'Default'|0",
    "10|languageSelected|TEXT|0||0",
    "11|prompt|TEXT|1|''|0",
    "12|translationEnabled|BOOLEAN|1|0|0",
    "13|rawResultWordCount|INTEGER|1|0|0",
    "14|rawResult|TEXT|1|''|0",
    "15|result|TEXT|1|''|0",
    "16|llmResult|TEXT|0||0",
    "17|appVersion|TEXT|0||0",
    "18|segments|TEXT|0||0",
    "19|speakers|TEXT|0||0",
    "20|llmResultWordCount|INTEGER|1|0|0",
};

// Same row format as the list above. The primary key carries no NOT NULL mark here, which SQLite
// reports as it was declared, and the counts and times default to 0.
const QStringList kStatsColumns = {
    "0|recordingId|TEXT|0||1",
    "1|datetime|TEXT|1||0",
    "2|modeName|TEXT|0||0",
    "3|voiceModelName|TEXT|0||0",
    "4|languageModelName|TEXT|0||0",
    "5|languageSelected|TEXT|0||0",
    "6|duration|INTEGER|1|0|0",
    "7|rawResultWordCount|INTEGER|1|0|0",
    "8|llmResultWordCount|INTEGER|1|0|0",
    "9|processingTimeVoiceModel|INTEGER|1|0|0",
    "10|processingTimeLanguageModel|INTEGER|1|0|0",
};

// Every schema object (type|name|table) except SQLite's own automatic indexes.
const QStringList kSchemaObjects = {
    "index|idx_recording_datetime|recording",
    "index|recording_stats_on_datetime|recording_stats",
    "table|recording|recording",
    "table|recording_fts|recording_fts",
    "table|recording_fts_config|recording_fts_config",
    "table|recording_fts_data|recording_fts_data",
    "table|recording_fts_docsize|recording_fts_docsize",
    "table|recording_fts_idx|recording_fts_idx",
    "table|recording_stats|recording_stats",
    "table|schema_migrations|schema_migrations",
    "trigger|__recording_fts_ad|recording",
    "trigger|__recording_fts_ai|recording",
    "trigger|__recording_fts_au|recording",
    "trigger|recording_stats_after_insert|recording",
    "trigger|recording_stats_after_update|recording",
};

QStringList lines(const QString &text)
{
    // The output ends with a line break, which would otherwise add an empty last item and spoil
    // the comparison with the lists.
    return text.split('\n', Qt::SkipEmptyParts);
}

class MigrationTest : public ::testing::Test
{
protected:
    QString dbPath() const { return dirs.path() + "/sonavra.sqlite"; }

    // The one definition of the final state, used after a fresh install and after upgrades from
    // each version, so that all paths must lead to an identical schema.
    void expectFinalSchema()
    {
        // The rows include the column's position, so a column added in another order fails as well
        // as a missing one.
        EXPECT_EQ(lines(runSqliteCli(dbPath(), "PRAGMA table_info(recording);")), kRecordingColumns);
        EXPECT_EQ(lines(runSqliteCli(dbPath(), "PRAGMA table_info(recording_stats);")), kStatsColumns);
        // The underscore is a wildcard in LIKE, so it is escaped to exclude only names that really
        // begin with "sqlite_". C++ needs each backslash doubled.
        EXPECT_EQ(lines(runSqliteCli(dbPath(), "SELECT type, name, tbl_name FROM sqlite_master "
                                               "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name;")),
                  kSchemaObjects);
        // The tokenizer, content and prefix options of the text index appear only in its stored
        // CREATE statement, so that text is searched.
        const QString fts = runSqliteCli(dbPath(), "SELECT sql FROM sqlite_master WHERE name = 'recording_fts';");
        EXPECT_TRUE(fts.contains("fts5(rawResult, result, llmResult")) << fts.toStdString();
        EXPECT_TRUE(fts.contains("tokenize='unicode61'"));
        EXPECT_TRUE(fts.contains("content='recording'"));
        EXPECT_TRUE(fts.contains("prefix='1 2'")) << fts.toStdString();
        // SQLite keeps the text of a trigger as written, so this comparison also depends on its
        // line breaks and indentation.
        const QString trigger = runSqliteCli(
            dbPath(), "SELECT sql FROM sqlite_master WHERE name = 'recording_stats_after_update';");
        EXPECT_TRUE(trigger.startsWith("CREATE TRIGGER recording_stats_after_update\nAFTER UPDATE ON recording\n"
                                       "BEGIN\n    INSERT OR REPLACE INTO recording_stats ("))
            << trigger.toStdString();
        EXPECT_EQ(runSqliteCli(dbPath(), "PRAGMA integrity_check;"), "ok\n");
        EXPECT_EQ(runSqliteCli(dbPath(), "SELECT identifier FROM schema_migrations ORDER BY identifier;"),
                  "v1\nv2\nv3\nv4\n");
    }

    // recording id (hex) -> "raw|llm" word counts of both tables.
    QMap<QString, QString> wordCounts(const QString &table, const QString &idColumn)
    {
        QMap<QString, QString> out;
        // The ids are blobs in some rows and text in others, and hex() makes both printable. A row
        // with counts 3 and 5 prints as its hex id followed by "=3|5".
        const QString sql = QString("SELECT hex(%1) || '=' || rawResultWordCount || '|' || llmResultWordCount FROM %2;")
                                .arg(idColumn, table);
        // Field 0 is the id before the equals sign; everything after it is kept as the value, for
        // example "3|5".
        for (const QString &line : lines(runSqliteCli(dbPath(), sql)))
            out.insert(line.section('=', 0, 0), line.section('=', 1));
        return out;
    }

    test::IsolatedDirs dirs;
};

TEST_F(MigrationTest, FreshInstallRunsEveryMigrationInOrder)
{
    {
        // The inner block closes the database before the schema is read from outside.
        DatabaseManager manager(dbPath());
        EXPECT_EQ(manager.appliedAtOpen(), QStringList({"v1", "v2", "v3", "v4"}));
    }
    expectFinalSchema();
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording_stats;"), "0\n");
    // Opening the file a second time finds all migrations recorded and applies none.
    DatabaseManager again(dbPath());
    EXPECT_TRUE(again.appliedAtOpen().isEmpty());
}

TEST_F(MigrationTest, VersionOneDatabaseGetsTheLaterMigrationsAndKeepsEveryRow)
{
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql"});
    {
        DatabaseManager manager(dbPath());
        EXPECT_EQ(manager.appliedAtOpen(), QStringList({"v2", "v3", "v4"}));
        // FTS5 takes its integrity check as an INSERT command, which a read() would refuse, so
        // this runs in a write().
        manager.dbQueue().write([](Database &db) { EXPECT_EQ(test::ftsIntegrityProblem(db), ""); });
    }
    expectFinalSchema();
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording;"), "6\n");
    // Words are counted as the app counts them; runs of spaces and blank results don't inflate
    // the count, and the recording rows carry the same figure as their statistics rows.
    const QMap<QString, QString> expected = {
        {"11111111111111111111111111111101", "3|3"}, // no language-model result: raw count
        {"11111111111111111111111111111102", "4|2"}, // "two words"
        {"11111111111111111111111111111103", "5|2"}, // "two  words"
        {"11111111111111111111111111111104", "2|2"}, // only spaces: raw count
        {"11111111111111111111111111111105", "6|6"}, // empty: raw count
        {QString("11111111-1111-1111-1111-111111111106").toLatin1().toHex().toUpper(), "3|5"},
    };
    // Both tables must give the same map. "two  words" with two spaces counts as 2, where cutting
    // at each space would give 3. The sixth id is stored as text, so its key is the hex form of
    // its 36 characters, built in the map with toHex().
    EXPECT_EQ(wordCounts("recording_stats", "recordingId"), expected);
    EXPECT_EQ(wordCounts("recording", "id"), expected);
    // Searching the index and joining by rowid shows that its entries still point to the right
    // recordings.
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT folderName FROM recording_fts JOIN recording r ON r.rowid = "
                                     "recording_fts.rowid WHERE recording_fts MATCH 'brave';"),
              "take-01\n");
}

TEST_F(MigrationTest, VersionTwoDatabaseGetsOnlyTheLaterMigrations)
{
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql", "v2-schema.sql", "v2-rows.sql"});
    // Taken before the manager touches the file, to compare with the same query after the upgrade.
    const QString segmentsBefore = runSqliteCli(
        dbPath(), "SELECT segments || speakers FROM recording WHERE folderName = 'meeting-01';");
    {
        DatabaseManager manager(dbPath());
        EXPECT_EQ(manager.appliedAtOpen(), QStringList({"v3", "v4"}));
    }
    expectFinalSchema();
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT segments || speakers FROM recording WHERE folderName = 'meeting-01';"),
              segmentsBefore);
    // The statistics row is created by the migration, since the table doesn't exist at version 2.
    // It must carry the count of the result and the duration of its recording.
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT llmResultWordCount, duration FROM recording_stats "
                                     "WHERE recordingId = X'22222222222222222222222222222201';"),
              "3|60000\n");
}

TEST_F(MigrationTest, VersionThreeDatabaseGetsThePrefixIndexAndSearchesFindTheSameRows)
{
    // A file as the previous release left it: the fixture's rows at v3, its text index as v1
    // made it (no prefix index), v4 not recorded.
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql", "v2-schema.sql", "v2-rows.sql"});
    {
        // Opening and closing at once is enough to run the outstanding migrations on the fixture.
        DatabaseManager upToDate(dbPath());
    }
    // Takes the file back to version 3. The index keeps no texts of its own but reads them from
    // the recording table, so dropping it loses no rows and 'rebuild' fills the new one. The
    // triggers belong to recording and survive the drop. Without the deleted v4 entry the next
    // open would have nothing to do.
    runSqliteCli(dbPath(), "BEGIN; DROP TABLE recording_fts; "
                           "CREATE VIRTUAL TABLE recording_fts USING fts5(rawResult, result, llmResult, "
                           "tokenize='unicode61', content='recording', content_rowid='rowid'); "
                           "INSERT INTO recording_fts (recording_fts) VALUES ('rebuild'); "
                           "DELETE FROM schema_migrations WHERE identifier = 'v4'; COMMIT;");
    ASSERT_FALSE(
        runSqliteCli(dbPath(), "SELECT sql FROM sqlite_master WHERE name = 'recording_fts';").contains("prefix"));
    // Short prefixes (served by the new index) and a whole word (not), before and after.
    const QStringList patterns = {"b*", "br*", "t* w*", "m*", "brave", "zz*"};
    // Sorting by folder name makes the results comparable whichever index served them. The pattern
    // is put into the SQL text directly, which works because none of the patterns contains a
    // quote.
    const auto found = [&](const QString &pattern) {
        return runSqliteCli(dbPath(), QString("SELECT r.folderName FROM recording_fts JOIN recording r ON r.rowid = "
                                              "recording_fts.rowid WHERE recording_fts MATCH '%1' ORDER BY 1;")
                                          .arg(pattern));
    };
    QStringList before;
    // The answers of the old index are the reference. The prefix index covers one and two
    // characters, so "b*" and "br*" use it, and "t* w*" needs both words to match.
    for (const QString &pattern : patterns)
        before << found(pattern);
    // Guards against comparing one empty result with another, which would pass without proving
    // anything.
    ASSERT_FALSE(before.first().isEmpty()) << "the fixture holds a word beginning with b";
    const QString rowsBefore = runSqliteCli(dbPath(), "SELECT count(*) FROM recording;");
    {
        DatabaseManager manager(dbPath());
        EXPECT_EQ(manager.appliedAtOpen(), QStringList({"v4"}));
        manager.dbQueue().write([](Database &db) { EXPECT_EQ(test::ftsIntegrityProblem(db), ""); });
    }
    expectFinalSchema();
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording;"), rowsBefore);
    // The prefix index may change how a search runs, not what it finds.
    for (qsizetype i = 0; i < patterns.size(); ++i)
        EXPECT_EQ(found(patterns[i]), before[i]) << patterns[i].toStdString();
}

TEST_F(MigrationTest, ResavingAnOldRowKeepsItsBackfilledStatistics)
{
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql"});
    DatabaseManager manager(dbPath());
    // Changes a column unrelated to the counts. The update trigger still replaces the whole
    // statistics row with values from the recording, so the figure 5 survives only if the
    // migration has filled it in there as well.
    manager.dbQueue().write(
        [](Database &db) { db.execute("UPDATE recording SET speakers = '[]' WHERE folderName = 'take-06'"); });
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT llmResultWordCount FROM recording_stats WHERE "
                                     "recordingId = '11111111-1111-1111-1111-111111111106';"),
              "5\n");
}

TEST_F(MigrationTest, FullTextIndexFollowsEveryChangeAndStatisticsOutliveDeletes)
{
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql"});
    DatabaseManager manager(dbPath());
    DatabaseQueue &queue = manager.dbQueue();
    // Searches through the application's own queue, with the pattern bound as a value, and returns
    // the folder names in a fixed order.
    auto matches = [&](const QString &pattern) {
        return queue.read([&](Database &db) {
            QStringList out;
            Statement s = db.prepare("SELECT r.folderName FROM recording r JOIN recording_fts f ON f.rowid = r.rowid "
                                     "WHERE recording_fts MATCH ? ORDER BY r.folderName");
            s.bind(1, pattern);
            while (s.step())
                out << s.text(0);
            return out;
        });
    };
    // Run after each change, since a trigger that feeds the index the wrong old text leaves stale
    // entries that a plain search may not show.
    auto integrity = [&] { return queue.write([](Database &db) { return test::ftsIntegrityProblem(db); }); };

    // Names only some of the columns; the others take their defaults from the schema.
    queue.write([](Database &db) {
        db.execute("INSERT INTO recording (id, folderName, datetime, duration, rawResult, result) VALUES "
                   "(X'33333333333333333333333333333301', 'take-new', '2026-03-05 10:00:00.000', 100, "
                   "'Crème brûlée recipe', 'Crème brûlée recipe.')");
    });
    EXPECT_EQ(integrity(), "");
    EXPECT_EQ(matches("creme"), QStringList({"take-new"})); // diacritics folded on both sides
    // Six rows from the fixture and the new one, whose statistics row comes from the insert
    // trigger.
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording_stats;"), "7\n");

    // Only result changes. The index must drop the old words of that column and keep those of
    // rawResult.
    queue.write([](Database &db) {
        db.execute("UPDATE recording SET result = 'Apple pie recipe.' WHERE folderName = 'take-new'");
    });
    EXPECT_EQ(integrity(), "");
    EXPECT_EQ(matches("apple"), QStringList({"take-new"}));
    EXPECT_EQ(matches("brulee"), QStringList({"take-new"})); // still in rawResult

    // Two recordings go, one from the fixture and the new one, and both must vanish from the
    // index. Their statistics stay, so that count remains 7 while the recordings drop to 5.
    queue.write([](Database &db) { db.execute("DELETE FROM recording WHERE folderName IN ('take-new', 'take-01')"); });
    EXPECT_EQ(integrity(), "");
    EXPECT_TRUE(matches("apple").isEmpty());
    EXPECT_TRUE(matches("brave").isEmpty());
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording_stats;"), "7\n");
    // With rank 1, FTS5 also compares the index with the texts in recording, and not just its own
    // structure.
    EXPECT_EQ(runSqliteCli(dbPath(), "INSERT INTO recording_fts (recording_fts, rank) VALUES ('integrity-check', 1);"
                                     "SELECT count(*) FROM recording;"),
              "5\n");
}

TEST_F(MigrationTest, DamagedFileIsMovedAsideAndAFreshDatabaseTakesItsPlace)
{
    {
        // The file object closes at the end of this block, which writes the bytes out before the
        // database is opened.
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These bytes lack the header of an SQLite file, so the file can't be read as a database.
        file.write(QByteArray(8192, 'x'));
    }
    auto manager = DatabaseManager::openOrRecover(dbPath());
    ASSERT_TRUE(manager->dbQueue().isAvailable());
    // All four migrations ran, which shows that a new file was started and nothing was taken over
    // from the damaged one.
    EXPECT_EQ(manager->appliedAtOpen(), QStringList({"v1", "v2", "v3", "v4"}));
    const QStringList aside = QDir(dirs.path()).entryList({"sonavra.sqlite.damaged-*"});
    // Stops unless there is exactly one such file, because the next line takes the first entry.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dirs.path() + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged file is kept byte for byte under its new name.
    EXPECT_EQ(kept.readAll(), QByteArray(8192, 'x'));
}

TEST_F(MigrationTest, FailingMigrationIsRolledBackAndLeavesTheFileAsItWas)
{
    // The fixture is at version 2 without the rows of that version, so six recordings are expected
    // at the end.
    test::buildFixtureDatabase(dbPath(), {"v1-schema.sql", "v1-rows.sql", "v2-schema.sql"});
    // A column v3 is about to add already exists: its first statement fails.
    runSqliteCli(dbPath(), "ALTER TABLE recording ADD COLUMN llmResultWordCount INTEGER;");
    auto manager = DatabaseManager::openOrRecover(dbPath());
    // A failed migration isn't treated as damage: the store becomes unavailable, and the file is
    // neither moved aside nor replaced.
    EXPECT_FALSE(manager->dbQueue().isAvailable());
    EXPECT_THROW(manager->dbQueue().read([](Database &) {}), DatabaseError);
    // Closes the manager before the file is inspected.
    manager.reset();
    // v3 is not recorded and v4 was not tried after it; the next line checks that no statistics
    // table or trigger was left behind.
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT identifier FROM schema_migrations ORDER BY identifier;"), "v1\nv2\n");
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'recording_stats%';"), "0\n");
    EXPECT_EQ(runSqliteCli(dbPath(), "SELECT count(*) FROM recording;"), "6\n");
    EXPECT_TRUE(QDir(dirs.path()).entryList({"*.damaged-*"}).isEmpty());
}

TEST_F(MigrationTest, UnopenableFileLeavesAStoreThatReportsInsteadOfCrashing)
{
    // Its folder cannot exist: a plain file holds its parent's name.
    QFile plain(dirs.path() + "/plain-file");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The call itself doesn't throw. The error comes with the first access, so the program can
    // start without a history.
    auto manager = DatabaseManager::openOrRecover(dirs.path() + "/plain-file/database/sonavra.sqlite");
    EXPECT_FALSE(manager->dbQueue().isAvailable());
    EXPECT_THROW(manager->dbQueue().read([](Database &) {}), DatabaseError);
}

TEST_F(MigrationTest, AFolderThatCouldNotBeMadeAtStartIsMadeOnceTheDiskIsWritable)
{
    // A read-only data folder at start leaves the database's folder unmade; once the data
    // folder is writable again, the next access after the retry interval opens the database.
    const QString data = dirs.path() + "/data";
    const QString path = data + "/database/sonavra.sqlite";
    // Declared outside the block because the same manager has to outlive the read-only mount and
    // recover later.
    std::unique_ptr<DatabaseManager> manager;
    {
        // The folder is read-only while this object lives, that is until the end of the block.
        test::Mount readOnly(data, "ro,mode=0700");
        if (!readOnly.ok)
            GTEST_SKIP() << "needs root to mount a read-only folder";
        manager = DatabaseManager::openOrRecover(path);
        EXPECT_THROW(manager->dbQueue().read([](Database &) {}), DatabaseError);
    }
    // Makes sure that the first attempt really failed to create the folder, otherwise the recovery
    // below would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(data + "/database"));
    // Turns an access into a yes or no for the wait. Each call is an access that may trigger the
    // retry, and an error just means not yet.
    const auto opens = [&] {
        try {
            // Asks for a table made by the migrations, so success means a migrated database and
            // not merely an opened file.
            manager->dbQueue().read([](Database &db) { db.cached("SELECT count(*) FROM recording").step(); });
            return true;
        } catch (const DatabaseError &) {
            return false;
        }
    };
    // Gives the queue its full retry interval and another 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor(opens, DatabaseQueue::retryInterval + 20000));
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace

namespace {

TEST(SharedDatabase, FirstUseFromManyThreadsOpensOneMigratedDatabaseInTheLayout)
{
    // Must exist before the first call of shared(), because the database path is expected inside
    // these directories.
    test::IsolatedDirs dirs;
    std::vector<std::thread> threads;
    // One slot per thread, with the size fixed beforehand, so no two threads touch the same
    // element and no lock is needed.
    std::vector<DatabaseManager *> seen(8, nullptr);
    // i is copied into each thread because the loop goes on changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = &DatabaseManager::shared(); });
    for (auto &thread : threads)
        thread.join();
    for (DatabaseManager *manager : seen)
        EXPECT_EQ(manager, seen.front());
    const QString path = seen.front()->dbQueue().path();
    EXPECT_TRUE(path.startsWith(dirs.path())) << path.toStdString();
    EXPECT_TRUE(path.endsWith("/database/sonavra.sqlite")) << path.toStdString();
    // Migrating more than once, or in two managers at the same time, would show here or in the row
    // count of 4 below.
    EXPECT_EQ(seen.front()->appliedAtOpen(), QStringList({"v1", "v2", "v3", "v4"}));
    EXPECT_EQ(runSqliteCli(path, "SELECT count(*) FROM schema_migrations;"), "4\n");
}

} // namespace
