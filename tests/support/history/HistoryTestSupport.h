#pragma once

#include "history/sqlite/Database.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

namespace sonavra::test {

// Runs the sqlite3 command-line program on a database file with the given SQL on its
// standard input; returns its standard output (fails the test when it exits non-zero).
QString runSqliteCli(const QString &databasePath, const QString &sql, const QStringList &options = {});

// Builds a database file from SQL fixture files under tests/fixtures/history with the sqlite3
// program, in the given order.
void buildFixtureDatabase(const QString &databasePath, const QStringList &fixtureFiles);

// FTS5's own consistency check of the full-text index against its content table (a write:
// call it inside one); empty when it passes, else SQLite's message.
QString ftsIntegrityProblem(Database &db);

} // namespace sonavra::test
