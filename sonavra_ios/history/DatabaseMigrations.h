#pragma once

#include "history/sqlite/Database.h"

#include <QList>
#include <QString>
#include <functional>

namespace sonavra {

struct DatabaseMigration
{
    QString id; // "v1", "v2", "v3"
    std::function<void(Database &)> migrate;
};

// The schema of the recording database, in the order it is built.
QList<DatabaseMigration> databaseMigrations();

// Name of the SQL function (registered on the connection before migrating) with which v3
// counts the words of stored language-model results; it is the app's one word counter.
inline constexpr const char *wordCountFunctionName = "sonavra_word_count";

} // namespace sonavra
