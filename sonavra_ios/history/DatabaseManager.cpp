/*
 * Opens the recording database, migrates it and keeps the program running when that fails. Opening
 * goes from connection to word-count function to queue to migrations. When it fails, the error
 * code decides: a damaged file is set aside and replaced, while any other error leaves a queue
 * that reports the failure and carries a callback for trying again.
 */
#include "history/DatabaseManager.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/TextUtilities.h"
#include "history/sqlite/Migrator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <mutex>

namespace sonavra {

namespace {

// The app's one word counter, the same that counts the words of new recordings.
std::int64_t appWordCount(const QString &text)
{
    return wordCount(text);
}

} // namespace

DatabaseManager &DatabaseManager::shared()
{
    static std::once_flag once;
    static std::unique_ptr<DatabaseManager> instance;
    // Threads that arrive while the first one is still opening wait here, so none of them sees the
    // pointer before it is set.
    std::call_once(once, [] { instance = openOrRecover(Disk::databaseFile()); });
    return *instance;
}

DatabaseManager::DatabaseManager(const QString &path) : DatabaseManager(path, appWordCount) {}

DatabaseManager::DatabaseManager(const QString &path, WordCounter wordCounter)
{
    open(path, wordCounter);
}

void DatabaseManager::open(const QString &path, const WordCounter &wordCounter)
{
    auto db = std::make_unique<Database>(path);
    // Must come before migrate(), because the SQL of migration v3 calls this function.
    db->createIntegerFunction(wordCountFunctionName, wordCounter);
    m_queue = std::make_unique<DatabaseQueue>(std::move(db));
    m_appliedAtOpen = migrate(*m_queue);
}

QStringList DatabaseManager::migrate(DatabaseQueue &queue)
{
    Migrator migrator;
    for (const DatabaseMigration &migration : databaseMigrations())
        migrator.registerMigration(migration.id, migration.migrate);
    return migrator.migrate(queue);
}

void DatabaseManager::becomeUnavailable(const QString &path, const QString &reason)
{
    m_queue = DatabaseQueue::unavailable(reason);
    // A full or read-only folder may be mended while the program runs: a later access opens
    // the file again.
    m_queue->setRecovery([path](DatabaseQueue &queue) {
        // A folder that could not be made at start (a read-only data folder) is made now.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Repeats the steps of open() on the existing queue, so references handed out by dbQueue()
        // stay valid. The new connection is installed first because the migrations run through the
        // queue. The list from appliedAtOpen() is not changed by this.
        auto db = std::make_unique<Database>(path);
        db->createIntegerFunction(wordCountFunctionName, appWordCount);
        queue.install(std::move(db));
        migrate(queue);
        Log::info(QStringLiteral("The recording database is available again"));
    });
}

std::unique_ptr<DatabaseManager> DatabaseManager::openOrRecover(const QString &path)
{
    std::unique_ptr<DatabaseManager> manager(new DatabaseManager);
    try {
        manager->open(path, appWordCount);
        return manager;
    } catch (const DatabaseError &error) {
        // Only these two codes mean that the content itself is unusable. A full disk, for example,
        // reports another code and must not cost the user a file that is intact.
        const bool damaged = error.resultCode() == SQLITE_CORRUPT || error.resultCode() == SQLITE_NOTADB;
        if (!damaged) {
            Log::write(QStringLiteral("Failed to open the recording database"), error);
            manager->becomeUnavailable(path, error.message());
            return manager;
        }
        Log::write(QStringLiteral("The recording database is damaged; starting a new one"), error);
    }
    // When a migration was what failed, open() had already set the queue; it is released before
    // its files are renamed.
    manager->m_queue.reset();
    const QString aside = path + QStringLiteral(".damaged-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The write-ahead log and shared-memory files move along under matching names: the log may
    // hold changes not yet in the main file, and left behind it would lie beside a new database it
    // does not belong to.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    }
    // Tried once only: if this fails too, even as damaged, the manager becomes unavailable and
    // nothing more is moved.
    try {
        manager->open(path, appWordCount);
    } catch (const DatabaseError &error) {
        Log::write(QStringLiteral("Failed to open the recording database"), error);
        manager->becomeUnavailable(path, error.message());
    }
    return manager;
}

} // namespace sonavra
