/*
 * Brings a database up to date by running the registered steps whose identifiers are not yet
 * recorded. The recorded list is read once, before the loop, so an identifier registered twice
 * fails on the primary key at its second insert and that step is rolled back.
 */
#include "history/sqlite/Migrator.h"

namespace sonavra {

void Migrator::registerMigration(const QString &identifier, std::function<void(Database &)> migrate)
{
    m_entries.append({identifier, std::move(migrate)});
}

QStringList Migrator::appliedIdentifiers(Database &db)
{
    QStringList ids;
    // Without this check, preparing the select would throw on a database that has no bookkeeping
    // table yet.
    Statement exists = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.bind(1, QString::fromLatin1(bookkeepingTable));
    if (!exists.step())
        return ids;
    Statement select = db.prepare("SELECT identifier FROM schema_migrations ORDER BY rowid");
    while (select.step())
        ids << select.text(0);
    return ids;
}

QStringList Migrator::migrate(DatabaseQueue &queue) const
{
    queue.write([](Database &db) {
        db.execute("CREATE TABLE IF NOT EXISTS schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
    });
    const QStringList applied = queue.read([](Database &db) { return appliedIdentifiers(db); });
    QStringList ran;
    for (const Entry &entry : m_entries) {
        if (applied.contains(entry.identifier))
            continue;
        // The step and its record share one transaction, so neither can persist without the other.
        queue.write([&](Database &db) {
            entry.migrate(db);
            db.prepare("INSERT INTO schema_migrations (identifier) VALUES (?)").bind(1, entry.identifier).execute();
        });
        ran << entry.identifier;
    }
    return ran;
}

} // namespace sonavra
