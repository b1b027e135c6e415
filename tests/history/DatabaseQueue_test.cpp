/*
 * Exercises the database queue on a real SQLite file: writes that commit or roll back whole,
 * nested writes, reads that refuse changes, coroutine access, table observation and migrations.
 * The fixture opens a new file in a temporary directory for each test and creates a one-column
 * table, so counts start from zero. Tests change rows through write() and check them through a
 * later read(). Observers and coroutines report back through the event loop, so those tests have
 * to turn it. To show that nothing arrived, they first wait for background work and then process
 * the posted events.
 */
#include "history/sqlite/DatabaseQueue.h"
#include "history/sqlite/Migrator.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <thread>

using namespace sonavra;

namespace {

class DatabaseQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        queue = std::make_unique<DatabaseQueue>(std::make_unique<Database>(dirs.path() + "/q.sqlite"));
        queue->write([](Database &db) { db.execute("CREATE TABLE item (name TEXT NOT NULL)"); });
    }

    std::int64_t count()
    {
        return queue->read([](Database &db) {
            Statement s = db.prepare("SELECT count(*) FROM item");
            s.step();
            return s.int64(0);
        });
    }

    static void insert(Database &db, const QString &name)
    {
        // SQLite numbers parameters from 1. The name travels as a bound value, so quotes in it
        // can't change the statement.
        db.cached("INSERT INTO item (name) VALUES (?)").bind(1, name).execute();
    }

    // Runs the event loop until pred holds or a generous bound passes.
    template <typename P>
    static bool spinUntil(P pred)
    {
        // The bound is in milliseconds, so 30 seconds. Events are processed while waiting, and the
        // call returns as soon as pred holds.
        return QTest::qWaitFor(pred, 30000);
    }

    // Declared before the queue so that it is destroyed after it: the database is closed before
    // its directory object goes.
    test::IsolatedDirs dirs;
    std::unique_ptr<DatabaseQueue> queue;
};

TEST_F(DatabaseQueueTest, ConnectionUsesWalForeignKeysAndBusyTimeout)
{
    // foreign_keys and busy_timeout belong to a connection, not to the file, so they must be asked
    // on the queue's own connection. A failed ASSERT_TRUE leaves only this lambda, which therefore
    // has to return void.
    queue->read([](Database &db) {
        Statement journal = db.prepare("PRAGMA journal_mode");
        ASSERT_TRUE(journal.step());
        EXPECT_EQ(journal.text(0), "wal");
        Statement fk = db.prepare("PRAGMA foreign_keys");
        ASSERT_TRUE(fk.step());
        EXPECT_EQ(fk.int64(0), 1);
        Statement busy = db.prepare("PRAGMA busy_timeout");
        ASSERT_TRUE(busy.step());
        EXPECT_GT(busy.int64(0), 0);
    });
}

TEST_F(DatabaseQueueTest, WriteCommitsOrRollsBackAsAWhole)
{
    queue->write([](Database &db) { insert(db, "a"); });
    EXPECT_EQ(count(), 1);
    // The first insert succeeds and the second fails, so a count that stays at 1 proves that "b"
    // was undone along with it.
    EXPECT_THROW(queue->write([](Database &db) {
        insert(db, "b");
        db.execute("INSERT INTO item (name) VALUES (NULL)"); // NOT NULL fails
    }),
                 DatabaseError);
    EXPECT_EQ(count(), 1);
    // An exception that has nothing to do with the database also rolls back, and it reaches the
    // caller with its own type.
    EXPECT_THROW(queue->write([](Database &db) {
        insert(db, "c");
        throw std::runtime_error("caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseQueueTest, NestedWriteIsASavepointOfTheOuterTransaction)
{
    // Calls write() again on the same thread while the outer one is still running, so the queue
    // must allow re-entry instead of waiting for itself. The inner exception is caught inside the
    // outer function; if it escaped, "outer" would be rolled back too.
    queue->write([&](Database &db) {
        insert(db, "outer");
        EXPECT_THROW(queue->write([](Database &inner) {
            insert(inner, "inner");
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
        queue->write([](Database &inner) { insert(inner, "kept"); });
    });
    const QStringList names = queue->read([](Database &db) {
        QStringList out;
        Statement s = db.prepare("SELECT name FROM item ORDER BY rowid");
        while (s.step())
            out << s.text(0);
        return out;
    });
    EXPECT_EQ(names, QStringList({"outer", "kept"}));
}

TEST_F(DatabaseQueueTest, ReadCannotWrite)
{
    // Both ways of writing during a read are refused: a direct insert, and a write() nested in the
    // read.
    EXPECT_THROW(queue->read([](Database &db) { insert(db, "x"); }), DatabaseError);
    EXPECT_THROW(queue->read([&](Database &) { queue->write([](Database &db) { insert(db, "y"); }); }), DatabaseError);
    EXPECT_EQ(count(), 0);
    queue->write([](Database &db) { insert(db, "after"); }); // the connection is writable again
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseQueueTest, StatementsTakeValuesOnlyThroughBindings)
{
    // Pasted into the SQL text, this name would close the VALUES list and drop the table. Bound,
    // it comes back unchanged.
    const QString hostile = "x'); DROP TABLE item; --";
    queue->write([&](Database &db) { insert(db, hostile); });
    const QString stored = queue->read([](Database &db) {
        Statement s = db.prepare("SELECT name FROM item");
        s.step();
        return s.text(0);
    });
    EXPECT_EQ(stored, hostile);
    // execute() refuses text with a second statement. The count that follows also shows that the
    // table still exists.
    EXPECT_THROW(queue->write([](Database &db) { db.execute("SELECT 1; DROP TABLE item"); }), DatabaseError);
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseQueueTest, AccessFromManyThreadsIsSerialised)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop variable changes while the threads run. Four threads with
        // 50 inserts each give the 200 rows expected below, and a lost or failed write would show
        // in the count.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                queue->write([&](Database &db) { insert(db, QString("%1-%2").arg(t).arg(i)); });
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(count(), 200);
}

QCoro::Task<std::int64_t> countAsync(DatabaseQueue &queue)
{
    // The read starts only after the write has finished, so it counts the new row. The coroutine
    // keeps just a reference to the queue, which must outlive the task.
    co_await queue.writeAsync([](Database &db) { db.execute("INSERT INTO item (name) VALUES ('async')"); });
    co_return co_await queue.readAsync([](Database &db) {
        Statement s = db.prepare("SELECT count(*) FROM item");
        s.step();
        return s.int64(0);
    });
}

QCoro::Task<bool> failingAsync(DatabaseQueue &queue)
{
    try {
        // The error arises in background work and is thrown again at co_await, so an ordinary
        // catch around it is enough.
        co_await queue.writeAsync([](Database &db) { db.execute("INSERT INTO missing_table VALUES (1)"); });
    } catch (const DatabaseError &) {
        co_return true;
    }
    co_return false;
}

TEST_F(DatabaseQueueTest, AsyncAccessRunsInTheBackgroundAndCarriesErrors)
{
    std::optional<std::int64_t> counted;
    std::optional<bool> failed;
    // The captures live in this lambda object and not in the coroutine's frame, so run has to stay
    // alive until the task is done.
    auto run = [&]() -> QCoro::Task<> {
        counted = co_await countAsync(*queue);
        failed = co_await failingAsync(*queue);
    };
    auto task = run();
    // failed is assigned last, so once it has a value counted has one as well.
    ASSERT_TRUE(spinUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(*failed);
}

TEST_F(DatabaseQueueTest, ObservationFollowsCommitsOfItsTablesOnly)
{
    queue->write([](Database &db) { db.execute("CREATE TABLE other (x INTEGER)"); });
    QObject context;
    QList<std::int64_t> values;
    // The fetch runs once at the start, which gives the first value 0, and again after commits
    // that touch "item".
    ObservationToken token = queue->observe<std::int64_t>(
        {"item"},
        [](Database &db) {
            Statement s = db.prepare("SELECT count(*) FROM item");
            s.step();
            return s.int64(0);
        },
        &context, [&](std::int64_t v) { values << v; }, [](const DatabaseError &) { FAIL(); });
    // Waiting for each value before the next write ties every delivery to one commit.
    ASSERT_TRUE(spinUntil([&] { return values.size() == 1; }));
    EXPECT_EQ(values.first(), 0);

    queue->write([](Database &db) { insert(db, "a"); });
    ASSERT_TRUE(spinUntil([&] { return values.size() == 2; }));
    EXPECT_EQ(values.last(), 1);

    // A rolled-back write and a write of another table produce nothing.
    EXPECT_THROW(queue->write([](Database &db) {
        insert(db, "gone");
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    queue->write([](Database &db) { db.execute("INSERT INTO other VALUES (1)"); });
    // Two inserts in one transaction count as one change: the value goes from 1 to 3 and 2 is
    // never seen.
    queue->write([](Database &db) {
        insert(db, "b");
        insert(db, "c");
    });
    ASSERT_TRUE(spinUntil([&] { return values.size() == 3; }));
    // A surplus delivery could still be under way once the third value is in. Draining the work
    // and the events first lets the exact comparison catch it, for instance a repeated 1 from the
    // rolled-back write.
    queue->waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(values, QList<std::int64_t>({0, 1, 3}));

    // After stop() the commit of "d" must not deliver a 4.
    token.stop();
    queue->write([](Database &db) { insert(db, "d"); });
    queue->waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(values.size(), 3);
}

TEST_F(DatabaseQueueTest, FailingObservationFetchEndsTheObservation)
{
    QObject context;
    int errors = 0;
    int deliveries = 0;
    bool broken = false;
    ObservationToken token = queue->observe<int>(
        {"item"},
        [&](Database &db) {
            if (broken)
                db.execute("SELECT * FROM no_such_table");
            return 1;
        },
        &context, [&](int) { ++deliveries; }, [&](const DatabaseError &) { ++errors; });
    ASSERT_TRUE(spinUntil([&] { return deliveries == 1; }));
    // Set before the write, because it is that write's commit which triggers the failing fetch.
    broken = true;
    queue->write([](Database &db) { insert(db, "a"); });
    ASSERT_TRUE(spinUntil([&] { return errors == 1; }));
    // A second commit brings neither another error nor a delivery: the first failure ended the
    // observation.
    queue->write([](Database &db) { insert(db, "b"); });
    queue->waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(deliveries, 1);
}

TEST_F(DatabaseQueueTest, MigratorRunsEachMigrationOnceAndRollsBackAFailure)
{
    Migrator migrator;
    int secondRuns = 0;
    migrator.registerMigration("m1", [](Database &db) { db.execute("CREATE TABLE m1 (x)"); });
    migrator.registerMigration("m2", [&](Database &db) {
        // The counter lives in memory, so the rollback doesn't reset it. It makes the first
        // attempt fail and lets the second pass.
        ++secondRuns;
        db.execute("CREATE TABLE m2 (x)");
        if (secondRuns == 1)
            db.execute("CREATE TABLE m1 (x)"); // already exists: the migration fails
    });
    migrator.registerMigration("m3", [](Database &db) { db.execute("CREATE TABLE m3 (x)"); });
    // Each migration commits on its own: m1 stays, the table m2 is rolled back with its migration,
    // and m3 is not tried after the failure.
    EXPECT_THROW(migrator.migrate(*queue), DatabaseError);
    auto tables = [&] {
        return queue->read([](Database &db) {
            QStringList out;
            // The underscore in LIKE stands for exactly one character, so this finds m1, m2 and m3
            // but not the item table.
            Statement s = db.prepare(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'm_' ORDER BY name");
            while (s.step())
                out << s.text(0);
            return out;
        });
    };
    EXPECT_EQ(tables(), QStringList({"m1"}));
    EXPECT_EQ(queue->read([](Database &db) { return Migrator::appliedIdentifiers(db); }), QStringList({"m1"}));
    // migrate() returns what it applied in this run, so m1 is missing here and the third run below
    // returns an empty list.
    EXPECT_EQ(migrator.migrate(*queue), QStringList({"m2", "m3"}));
    EXPECT_EQ(tables(), QStringList({"m1", "m2", "m3"}));
    EXPECT_TRUE(migrator.migrate(*queue).isEmpty());
}

TEST(DatabaseQueueUnavailable, EveryAccessFailsWithTheReason)
{
    auto queue = DatabaseQueue::unavailable("disk full");
    try {
        queue->read([](Database &) {});
        // Reached only if the read does not throw, which would mean that the unavailable queue ran
        // the function.
        FAIL();
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseErrorKind::unavailable);
        EXPECT_TRUE(error.message().contains("disk full"));
    }
}

} // namespace
