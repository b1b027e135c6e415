#pragma once

#include "history/sqlite/Statement.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;

namespace sonavra {

// One open SQLite connection. Not thread-safe on its own: DatabaseQueue serialises access.
// Foreign keys are enforced, the journal is WAL, and a busy connection waits (busy_timeout)
// instead of failing at once when another process holds the lock.
class Database
{
public:
    struct Options
    {
        bool foreignKeys = true;
        bool wal = true;
        int busyTimeout = 5000; // ms
        bool readOnly = false;
    };

    // Opens (creating when missing) the file at path; ":memory:" opens a private in-memory one.
    explicit Database(const QString &path);
    Database(const QString &path, const Options &options);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A fresh statement for sql (exactly one statement).
    Statement prepare(const QByteArray &sql);
    // A statement kept for the life of the connection, reset and unbound before it is returned.
    Statement &cached(const QByteArray &sql);
    // Runs one fixed statement that takes no values.
    void execute(const QByteArray &sql);

    std::int64_t changes() const;
    std::int64_t lastInsertRowId() const;
    bool isInTransaction() const;
    // Resets every statement stopped between rows (by a body that returned or threw while
    // reading), so none keeps an old snapshot of the file open past its transaction.
    void resetActiveStatements();
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // A deterministic SQL function of one text argument that returns an integer.
    void createIntegerFunction(const QByteArray &name, std::function<std::int64_t(const QString &)> fn);

    // Tables changed by transactions committed since the last call (update hook + commit hook).
    QSet<QString> takeCommittedChanges();

private:
    void open(const Options &options);
    static void onUpdate(void *self, int op, const char *dbName, const char *table, long long rowid);
    static int onCommit(void *self);
    static void onRollback(void *self);

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::map<QByteArray, std::unique_ptr<Statement>> m_cache;
    QSet<QString> m_pendingTables;
    QSet<QString> m_committedTables;
    std::vector<std::unique_ptr<std::function<std::int64_t(const QString &)>>> m_functions;
};

} // namespace sonavra
