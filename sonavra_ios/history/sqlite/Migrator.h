#pragma once

#include "history/sqlite/DatabaseQueue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace sonavra {

// Runs named migrations once each, in registration order, each inside its own transaction.
// Applied identifiers are kept in the bookkeeping table; nothing is ever erased.
class Migrator
{
public:
    static constexpr const char *bookkeepingTable = "schema_migrations";

    void registerMigration(const QString &identifier, std::function<void(Database &)> migrate);
    // Applies every migration not yet recorded; returns the identifiers applied now.
    // A failing migration is rolled back, stops the run and propagates its error.
    QStringList migrate(DatabaseQueue &queue) const;
    // Identifiers recorded in the database, in the order they were applied.
    static QStringList appliedIdentifiers(Database &db);

private:
    struct Entry
    {
        QString identifier;
        std::function<void(Database &)> migrate;
    };
    QList<Entry> m_entries;
};

} // namespace sonavra
