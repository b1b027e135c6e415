#pragma once

#include "history/DatabaseMigrations.h"
#include "history/sqlite/DatabaseQueue.h"

#include <QString>
#include <functional>
#include <memory>

namespace sonavra {

// Owner of the recording database "sonavra.sqlite": the one connection of the process behind
// its serial queue, opened with foreign keys on and migrated to the current schema.
class DatabaseManager
{
public:
    using WordCounter = std::function<std::int64_t(const QString &)>;

    // The process-wide instance on the file of the directory layout, created (opened and
    // migrated) on first use; safe to reach first from several threads at once.
    static DatabaseManager &shared();

    // Opens and migrates the file at path; throws DatabaseError when that fails.
    explicit DatabaseManager(const QString &path);
    DatabaseManager(const QString &path, WordCounter wordCounter);

    // Opens the file at path, never throwing: a damaged file (not a database, or corrupt) is
    // moved aside under a "damaged" name and a fresh database takes its place; any other
    // failure (a full disk, no permission, a failing migration) leaves a manager whose every
    // access fails with that error, so the file stays as it was; an access a little later
    // tries the file again.
    static std::unique_ptr<DatabaseManager> openOrRecover(const QString &path);

    DatabaseQueue &dbQueue() { return *m_queue; }
    // Migrations applied when this manager opened the file.
    QStringList appliedAtOpen() const { return m_appliedAtOpen; }

private:
    DatabaseManager() = default;
    void open(const QString &path, const WordCounter &wordCounter);
    void becomeUnavailable(const QString &path, const QString &reason);
    static QStringList migrate(DatabaseQueue &queue);

    std::unique_ptr<DatabaseQueue> m_queue;
    QStringList m_appliedAtOpen;
};

} // namespace sonavra
