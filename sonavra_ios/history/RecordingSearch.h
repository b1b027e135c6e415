#pragma once

#include "foundation/records/Recording.h"
#include "history/sqlite/Database.h"

#include <QList>
#include <QString>

namespace sonavra {

// The recordings whose texts match a full-text pattern, newest first (datetime, then rowid,
// both descending), `limit` of them after skipping `offset`, inside the caller's read. The
// answer is the one a join of the text index with the table, sorted and limited, gives; it is
// reached without reading or sorting every match's row. Throws DatabaseError.
QList<RecordingMetadata> searchRecordings(Database &db, const QString &pattern, int limit, int offset);

} // namespace sonavra
