/*
 * Builds and checks SQLite databases for the history tests. Fixture scripts are joined into one
 * and run by the separate sqlite3 program, while the full-text check runs on the caller's open
 * Database.
 */
#include "support/history/HistoryTestSupport.h"

#include "history/sqlite/DatabaseError.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace sonavra::test {

QString runSqliteCli(const QString &databasePath, const QString &sql, const QStringList &options)
{
    QProcess process;
    // With -bail, sqlite3 stops at the first SQL error and exits non-zero, which the exit code
    // check below turns into a test failure.
    process.start(QStringLiteral("sqlite3"), QStringList(options) << QStringLiteral("-bail") << databasePath);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "sqlite3 did not start";
        return {};
    }
    process.write(sql.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    return out;
}

void buildFixtureDatabase(const QString &databasePath, const QStringList &fixtureFiles)
{
    QString script;
    for (const QString &name : fixtureFiles) {
        QFile file(fixturePath(QStringLiteral("history/") + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The newline keeps a file that ends in a line comment from swallowing the start of the
        // next.
        script += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    runSqliteCli(databasePath, script);
}

QString ftsIntegrityProblem(Database &db)
{
    try {
        // FTS5 treats this insert as a command and stores no row; the rank of 1 makes it compare
        // the index with the content table too.
        db.execute("INSERT INTO recording_fts (recording_fts, rank) VALUES ('integrity-check', 1)");
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

} // namespace sonavra::test
