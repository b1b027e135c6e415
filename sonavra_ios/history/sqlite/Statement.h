#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sonavra {

// One prepared statement. Values only ever reach SQLite through bind(); SQL text is fixed.
class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) = delete;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binding, 1-based like SQLite. A QByteArray is bound as a BLOB, a QString as TEXT.
    Statement &bindNull(int index);
    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, std::int64_t(value)); }
    Statement &bind(int index, bool value) { return bind(index, std::int64_t(value ? 1 : 0)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const char *value) { return bind(index, QString::fromUtf8(value)); }
    Statement &bind(int index, const QByteArray &blob);
    template <typename T>
    Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }
    // Binds the arguments to placeholders 1, 2, ... in order.
    template <typename... Args>
    Statement &bindAll(const Args &...args)
    {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Steps once; true when a row is available.
    bool step();
    // Runs to completion, ignoring rows.
    void execute();
    // Makes the statement ready to run again; bindings are cleared.
    void reset();

    int columnCount() const;
    QStringList columnNames() const;
    // Index of a result column by name, or -1.
    int columnIndex(const QString &name) const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The text, or none for NULL, in one look at the column.
    std::optional<QString> optionalText(int column) const;
    QByteArray blob(int column) const;
    // The column's storage class (SQLITE_INTEGER, SQLITE_TEXT ...).
    int type(int column) const;
    // The current row keyed by column name: integers as qint64, reals as double, text as
    // QString, blobs as QByteArray, NULL as a null QVariant.
    QVariantMap row() const;

    QByteArray sql() const { return m_sql; }

private:
    void check(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_sql;
    mutable QHash<QString, int> m_columns;
};

} // namespace sonavra
