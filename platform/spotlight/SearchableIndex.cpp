/*
 * Stores items in an SQLite file and finds them again by full text. The constructor opens the
 * connection and prepares the tables; the other methods run prepared statements on that
 * connection. An item lives in two places, a row in `item` and a key in `item_key` pointing at it,
 * so writes change both inside one transaction and roll back when an exception is thrown. Dates
 * pass through dateText() on the way in and dateFrom() on the way out.
 */
#include "platform/spotlight/SearchableIndex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace sonavra::platform {

namespace {

// How long a statement waits for a lock held by another connection before it fails.
constexpr int kBusyTimeout = 5000; // ms

// The layout of the file, kept in user_version. The index is derived from the history, so a file
// in any other layout is dropped and built again by the next sync.
constexpr int kLayout = 1;

// Fixed-width UTC text lets ORDER BY created sort by time: 10:00 at +02:00 on 1 May 2024 becomes
// "2024-05-01T08:00:00.000Z". An invalid date becomes empty text, which comes last in a
// newest-first list.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime dateFrom(const QString &text)
{
    if (text.isEmpty())
        return {};
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    date.setTimeSpec(Qt::UTC);
    return date;
}

// Every word becomes a quoted prefix term, so no text can reach the query syntax.
QString matchExpression(const QString &text)
{
    static const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}_]+"));
    QStringList terms;
    auto it = words.globalMatch(text);
    while (it.hasNext())
        terms << QLatin1Char('"') + it.next().captured(0) + QStringLiteral("\"*");
    // Terms side by side are an implicit AND in FTS5, so `Café, 2x` becomes `"Café"* "2x"*`. Text
    // without a word gives an empty expression.
    return terms.join(QLatin1Char(' '));
}

} // namespace

struct SearchableIndex::Db
{
    sqlite3 *handle = nullptr;

    void exec(const char *sql) const
    {
        char *message = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite allocated the message, so it is copied here and freed before the throw.
            const QString text = QString::fromUtf8(message ? message : "unknown error");
            sqlite3_free(message);
            throw SpotlightError(QStringLiteral("Spotlight index: ") + text);
        }
    }

    // Owns one prepared statement and finalizes it on leaving scope. To run it again, call reset()
    // before binding: SQLite refuses new values on a statement that has been stepped and not
    // reset.
    struct Statement
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3 *db = nullptr;
        Statement(sqlite3 *database, const char *sql) : db(database)
        {
            // The destructor does not run when this throws, but a failed prepare leaves stmt null,
            // so there is nothing to finalize.
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
                throw SpotlightError(QStringLiteral("Spotlight index: ") + QString::fromUtf8(sqlite3_errmsg(db)));
        }
        ~Statement() { sqlite3_finalize(stmt); }
        void bind(int index, const QString &value)
        {
            const QByteArray bytes = value.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since `bytes` is gone once bind()
            // returns.
            sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        void bind(int index, int value) { sqlite3_bind_int(stmt, index, value); }
        void bind(int index, sqlite3_int64 value) { sqlite3_bind_int64(stmt, index, value); }
        // True while there is a row to read, false once the statement has finished.
        bool step()
        {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW)
                return true;
            if (rc != SQLITE_DONE)
                throw SpotlightError(QStringLiteral("Spotlight index: ") + QString::fromUtf8(sqlite3_errmsg(db)));
            return false;
        }
        void reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        QString text(int column) const
        {
            // SQLite owns this buffer and reuses it after the next step or reset, so the text is
            // copied out.
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                     sqlite3_column_bytes(stmt, column));
        }
        // Reads columns by position: the query must select identifier, type, content, created and
        // priority in that order.
        SearchableItem item() const
        {
            return SearchableItem{text(0), text(1), text(2), dateFrom(text(3)), sqlite3_column_int(stmt, 4)};
        }
    };
};

bool SearchableIndex::isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$"));
    return pattern.match(name).hasMatch() && name != QStringLiteral("..");
}

SearchableIndex::SearchableIndex(const QString &name, const QString &folder)
{
    // Checked before the folder is made, so a refused name leaves nothing on disk.
    if (!isValidName(name))
        throw SpotlightError(QStringLiteral("Spotlight index: invalid index name"));
    if (!QDir().mkpath(folder))
        throw SpotlightError(QStringLiteral("Spotlight index: cannot create the folder ") + folder);
    m_path = QDir(folder).filePath(name + QStringLiteral(".index.sqlite"));
    m_db = new Db;
    // NOMUTEX turns off SQLite's own locking of the connection, so one instance must not be used
    // by two threads at the same time.
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open can still hand back a handle, which holds the message and has to be
        // closed. The destructor does not run for a constructor that throws, so the cleanup is
        // done here.
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->handle));
        sqlite3_close(m_db->handle);
        delete m_db;
        m_db = nullptr;
        throw SpotlightError(QStringLiteral("Spotlight index: ") + message);
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3_busy_timeout(m_db->handle, kBusyTimeout);
    try {
        // The journal mode cannot be switched to WAL inside a transaction, so this comes before
        // prepareLayout().
        m_db->exec("PRAGMA journal_mode=WAL");
        prepareLayout();
    } catch (...) {
        sqlite3_close(m_db->handle);
        delete m_db;
        m_db = nullptr;
        throw;
    }
}

// `item` is the full-text table others query; `item_key` maps each identifier and type to its
// row there, so replacing or deleting an item is a keyed lookup rather than a scan of the table.
void SearchableIndex::prepareLayout()
{
    // Takes the write lock before the version is read, so two instances opening a new file cannot
    // both build the tables: the second waits, then reads the finished layout.
    m_db->exec("BEGIN IMMEDIATE");
    try {
        const int layout = [this] {
            Db::Statement version(m_db->handle, "PRAGMA user_version");
            return version.step() ? sqlite3_column_int(version.stmt, 0) : 0;
        }(); // finished before the tables may be dropped
        // A new file reports 0 and is built the same way as one with another layout, hence the IF
        // EXISTS.
        if (layout != kLayout) {
            m_db->exec("DROP TABLE IF EXISTS item_key;"
                       "DROP TABLE IF EXISTS item;"
                       "CREATE VIRTUAL TABLE item USING fts5("
                       "identifier UNINDEXED, type UNINDEXED, content, created UNINDEXED, priority UNINDEXED,"
                       "tokenize='unicode61 remove_diacritics 2');"
                       "CREATE TABLE item_key(identifier TEXT NOT NULL, type TEXT NOT NULL, row INTEGER NOT NULL,"
                       "PRIMARY KEY(identifier, type)) WITHOUT ROWID;");
            m_db->exec(QByteArray("PRAGMA user_version = " + QByteArray::number(kLayout)).constData());
        }
        m_db->exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

SearchableIndex::~SearchableIndex()
{
    if (m_db) {
        sqlite3_close(m_db->handle);
        delete m_db;
    }
}

// Runs the batch as one transaction: either every item is stored or none is. An identifier and
// type that occur twice in the list end up once, with the later content, because the second pass
// finds and removes the row of the first.
void SearchableIndex::indexItems(const QList<SearchableItem> &items, int priority)
{
    if (items.isEmpty())
        return;
    m_db->exec("BEGIN IMMEDIATE");
    try {
        Db::Statement find(m_db->handle, "SELECT row FROM item_key WHERE identifier = ?1 AND type = ?2");
        Db::Statement remove(m_db->handle, "DELETE FROM item WHERE rowid = ?1");
        Db::Statement insert(
            m_db->handle, "INSERT INTO item(identifier, type, content, created, priority) VALUES (?1, ?2, ?3, ?4, ?5)");
        Db::Statement key(m_db->handle, "INSERT OR REPLACE INTO item_key(identifier, type, row) VALUES (?1, ?2, ?3)");
        for (const SearchableItem &entry : items) {
            find.bind(1, entry.identifier);
            find.bind(2, entry.type);
            if (find.step()) {
                remove.bind(1, sqlite3_column_int64(find.stmt, 0));
                remove.step();
                remove.reset();
            }
            // The lookup may still be standing on its row; resetting ends that read before
            // item_key is written and allows the next bind.
            find.reset();
            insert.bind(1, entry.identifier);
            insert.bind(2, entry.type);
            insert.bind(3, entry.contentDescription);
            insert.bind(4, dateText(entry.contentCreationDate));
            insert.bind(5, priority);
            insert.step();
            insert.reset();
            key.bind(1, entry.identifier);
            key.bind(2, entry.type);
            // The rowid is the connection's latest insert, so it is read straight after the insert
            // into `item`.
            key.bind(3, sqlite3_last_insert_rowid(m_db->handle));
            key.step();
            key.reset();
        }
        m_db->exec("COMMIT");
    } catch (...) {
        // The statements were finalized while the try block unwound. The result is ignored so that
        // the original error is the one passed on.
        sqlite3_exec(m_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SearchableIndex::deleteItems(const QStringList &identifiers, const QString &type)
{
    if (identifiers.isEmpty())
        return;
    m_db->exec("BEGIN IMMEDIATE");
    try {
        // RETURNING hands back the row number as the key is deleted, which saves a separate
        // lookup. An unknown or repeated identifier returns no row and is skipped.
        Db::Statement forget(m_db->handle, "DELETE FROM item_key WHERE identifier = ?1 AND type = ?2 RETURNING row");
        Db::Statement remove(m_db->handle, "DELETE FROM item WHERE rowid = ?1");
        for (const QString &identifier : identifiers) {
            forget.bind(1, identifier);
            forget.bind(2, type);
            QList<sqlite3_int64> rows;
            while (forget.step())
                rows << sqlite3_column_int64(forget.stmt, 0);
            forget.reset();
            for (const sqlite3_int64 row : rows) {
                remove.bind(1, row);
                remove.step();
                remove.reset();
            }
        }
        m_db->exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SearchableIndex::deleteAllItems(const QString &type)
{
    m_db->exec("BEGIN IMMEDIATE");
    try {
        // `type` is not indexed in `item`, so this scans the table; both deletes share the
        // transaction, so no key is left pointing at a missing row.
        Db::Statement remove(m_db->handle, "DELETE FROM item WHERE type = ?1");
        remove.bind(1, type);
        remove.step();
        Db::Statement forget(m_db->handle, "DELETE FROM item_key WHERE type = ?1");
        forget.bind(1, type);
        forget.step();
        m_db->exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QList<SearchableItem> SearchableIndex::search(const QString &text, const QString &type, int limit) const
{
    const QString expression = matchExpression(text);
    // Without terms the query would be `content : ()`, which FTS5 rejects as a syntax error.
    if (expression.isEmpty())
        return {};
    Db::Statement query(m_db->handle, "SELECT identifier, type, content, created, priority FROM item "
                                      "WHERE item MATCH ?1 AND type = ?2 ORDER BY created DESC LIMIT ?3");
    query.bind(1, QStringLiteral("content : (") + expression + QLatin1Char(')'));
    query.bind(2, type);
    // SQLite reads a negative limit as no limit.
    query.bind(3, limit);
    QList<SearchableItem> found;
    while (query.step())
        found << query.item();
    return found;
}

// An unknown key makes the subquery NULL, which equals no rowid, so the result is nullopt.
std::optional<SearchableItem> SearchableIndex::item(const QString &identifier, const QString &type) const
{
    Db::Statement query(m_db->handle, "SELECT identifier, type, content, created, priority FROM item "
                                      "WHERE rowid = (SELECT row FROM item_key WHERE identifier = ?1 AND type = ?2)");
    query.bind(1, identifier);
    query.bind(2, type);
    if (query.step())
        return query.item();
    return std::nullopt;
}

QList<SearchableItem> SearchableIndex::items(const QString &type) const
{
    Db::Statement query(
        m_db->handle,
        "SELECT identifier, type, content, created, priority FROM item WHERE type = ?1 ORDER BY created DESC");
    query.bind(1, type);
    QList<SearchableItem> found;
    while (query.step())
        found << query.item();
    return found;
}

} // namespace sonavra::platform
