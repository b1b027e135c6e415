/*
 * Opens one SQLite connection and records which tables its transactions change. Opening proves
 * that the schema can be read before any hook is attached, and a failure closes the handle and
 * throws. The update hook collects table names as pending; the commit hook moves them to the
 * committed set and the rollback hook drops them. takeCommittedChanges() then hands that set over
 * once, so DatabaseQueue can wake its observers.
 */
#include "history/sqlite/Database.h"

#include "history/sqlite/DatabaseError.h"

#include <sqlite3.h>

namespace sonavra {

Database::Database(const QString &path) : Database(path, Options{}) {}

Database::Database(const QString &path, const Options &options) : m_path(path)
{
    open(options);
}

Database::~Database()
{
    // Finalizing the cached statements first lets the close release the connection at once;
    // sqlite3_close_v2 would otherwise keep it alive until its last statement is gone.
    m_cache.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::open(const Options &options)
{
    // NOMUTEX turns off SQLite's own connection lock, so callers must take turns. A read-only open
    // lacks the CREATE flag and fails when the file is missing.
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        // The low byte of an extended code is its primary code: 526 & 0xff gives 14,
        // SQLITE_CANTOPEN.
        throw DatabaseError(DatabaseErrorKind::sqlite, message, rc & 0xff, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, options.busyTimeout);
    try {
        // Reading the schema here surfaces a damaged or foreign file at open time.
        prepare("SELECT count(*) FROM sqlite_master").execute();
        if (options.foreignKeys)
            execute("PRAGMA foreign_keys = ON");
        if (options.wal && !options.readOnly && m_path != QLatin1String(":memory:")) {
            Statement journal = prepare("PRAGMA journal_mode = WAL");
            journal.step();
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle must be closed
        // here.
        m_cache.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
    sqlite3_update_hook(m_db, &Database::onUpdate, this);
    sqlite3_commit_hook(m_db, &Database::onCommit, this);
    sqlite3_rollback_hook(m_db, &Database::onRollback, this);
}

Statement Database::prepare(const QByteArray &sql)
{
    return Statement(m_db, sql);
}

Statement &Database::cached(const QByteArray &sql)
{
    // The key is the exact SQL text. Asking for the same text again resets the statement that an
    // earlier caller may still be stepping through.
    auto it = m_cache.find(sql);
    if (it == m_cache.end())
        it = m_cache.emplace(sql, std::make_unique<Statement>(m_db, sql)).first;
    it->second->reset();
    return *it->second;
}

void Database::execute(const QByteArray &sql)
{
    prepare(sql).execute();
}

std::int64_t Database::changes() const
{
    return sqlite3_changes64(m_db);
}

std::int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool Database::isInTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

void Database::resetActiveStatements()
{
    for (sqlite3_stmt *statement = sqlite3_next_stmt(m_db, nullptr); statement;
         statement = sqlite3_next_stmt(m_db, statement)) {
        if (sqlite3_stmt_busy(statement))
            sqlite3_reset(statement);
    }
}

void Database::createIntegerFunction(const QByteArray &name, std::function<std::int64_t(const QString &)> fn)
{
    // SQLite keeps only the raw pointer, so each function gets its own heap object, whose address
    // survives growth of the vector.
    m_functions.push_back(std::make_unique<std::function<std::int64_t(const QString &)>>(std::move(fn)));
    auto *stored = m_functions.back().get();
    const int rc = sqlite3_create_function_v2(
        m_db, name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, stored,
        [](sqlite3_context *context, int, sqlite3_value **argv) {
            auto *f = static_cast<std::function<std::int64_t(const QString &)> *>(sqlite3_user_data(context));
            // SQL NULL counts as 0 and never reaches fn.
            if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
                sqlite3_result_int64(context, 0);
                return;
            }
            // The text is fetched before its length because fetching may convert the value to
            // UTF-8 and change the byte count.
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
            const QString value = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
            sqlite3_result_int64(context, sqlite3_int64((*f)(value)));
        },
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(DatabaseErrorKind::sqlite, QString::fromUtf8(sqlite3_errmsg(m_db)), rc & 0xff, rc);
}

QSet<QString> Database::takeCommittedChanges()
{
    QSet<QString> out;
    out.swap(m_committedTables);
    return out;
}

void Database::onUpdate(void *self, int, const char *, const char *table, long long)
{
    static_cast<Database *>(self)->m_pendingTables.insert(QString::fromUtf8(table));
}

int Database::onCommit(void *self)
{
    auto *db = static_cast<Database *>(self);
    db->m_committedTables.unite(db->m_pendingTables);
    db->m_pendingTables.clear();
    // Zero lets the commit go ahead; any other value would make SQLite roll it back.
    return 0;
}

void Database::onRollback(void *self)
{
    static_cast<Database *>(self)->m_pendingTables.clear();
}

} // namespace sonavra
