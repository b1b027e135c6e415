/*
 * Wraps one prepared SQLite statement from compilation to finalization and turns error codes into
 * DatabaseError. Values are bound first, with parameters numbered from 1, then step() moves to
 * each row, whose columns are numbered from 0. Before new values are bound, a statement that has
 * been stepped must be reset, which execute() does itself at the end. Text and blobs are copied in
 * both directions, so no caller depends on SQLite's buffers.
 */
#include "history/sqlite/Statement.h"

#include "history/sqlite/DatabaseError.h"

#include <sqlite3.h>

namespace sonavra {

namespace {

// The start of a statement, on one line, as the log shows it.
QString statementText(const QByteArray &sql)
{
    // The limit is 120 bytes, not characters, applied before runs of whitespace are collapsed.
    return QString::fromUtf8(sql.left(120)).simplified();
}

[[noreturn]] void throwSqlite(sqlite3 *db, int rc, const QByteArray &sql)
{
    // The connection holds only its latest error, so code and message must be read before anything
    // else uses it.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(DatabaseErrorKind::sqlite, message, rc & 0xff, extended, statementText(sql));
}

} // namespace

Statement::Statement(sqlite3 *db, const QByteArray &sql) : m_db(db), m_sql(sql)
{
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql);
    // SQLite reports success but gives no statement for SQL that is empty or only a comment.
    if (!m_stmt)
        throw DatabaseError(DatabaseErrorKind::misuse, QStringLiteral("empty statement"));
    // One statement per Statement: trailing SQL would be silently ignored otherwise.
    for (; tail && *tail; ++tail) {
        // "SELECT 1; " passes, while "SELECT 1; SELECT 2" stops at the second S. A trailing
        // comment is refused as well.
        if (!QChar::isSpace(uchar(*tail)) && *tail != ';') {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DatabaseError(DatabaseErrorKind::misuse, QStringLiteral("more than one statement"), 0, 0,
                                statementText(sql));
        }
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql)), m_columns(std::move(other.m_columns))
{
    // Clearing the source pointer leaves one owner, so the statement is finalized once.
    other.m_stmt = nullptr;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, m_sql);
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement &Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, sqlite3_int64(value)));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is destroyed on return.
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    // A null QByteArray would bind NULL; a BLOB column value is always a BLOB, even empty.
    check(sqlite3_bind_blob64(m_stmt, index, blob.isNull() ? "" : blob.constData(), sqlite3_uint64(blob.size()),
                              SQLITE_TRANSIENT));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The reset ends the failed run, so the statement does not stay active after the throw.
    sqlite3_reset(m_stmt);
    throwSqlite(m_db, rc, m_sql);
}

void Statement::execute()
{
    while (step()) {
    }
    // The reset stops a cached statement from staying active, but its bound values remain until
    // reset() is called.
    sqlite3_reset(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps bound values, so without this a parameter left unbound would reuse the
    // previous one.
    sqlite3_clear_bindings(m_stmt);
    m_columns.clear(); // SQLite re-prepares after a schema change; the names may differ then
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QStringList Statement::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    return names;
}

int Statement::columnIndex(const QString &name) const
{
    // The name map is built on first use and kept until reset(). With duplicate names the last
    // column wins: for "SELECT a, b AS a", a gives 1. An unknown name gives -1, which must not be
    // passed to the column readers.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < columnCount(); ++i)
            m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), i);
    }
    return m_columns.value(name, -1);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int Statement::type(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

std::int64_t Statement::int64(int column) const
{
    // NULL reads as 0 here, so isNull() is needed to tell the two apart.
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::text(int column) const
{
    // Fetching the text first makes the byte count that of the UTF-8 form. NULL comes back as an
    // empty string; optionalText() keeps the difference.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

std::optional<QString> Statement::optionalText(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data && sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    // The bytes are copied because SQLite's pointer is only good until the next step or reset.
    // NULL and a zero-length blob both come back empty.
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

QVariantMap Statement::row() const
{
    QVariantMap out;
    for (int i = 0; i < columnCount(); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        // The type is checked before the value is read, since reading can convert it. A NULL
        // column keeps its key with an invalid QVariant, and a repeated name keeps only its last
        // value.
        switch (type(i)) {
        case SQLITE_INTEGER:
            out.insert(name, qint64(int64(i)));
            break;
        case SQLITE_FLOAT:
            out.insert(name, real(i));
            break;
        case SQLITE_TEXT:
            out.insert(name, text(i));
            break;
        case SQLITE_BLOB:
            out.insert(name, blob(i));
            break;
        default:
            out.insert(name, QVariant());
        }
    }
    return out;
}

} // namespace sonavra
