#pragma once

#include "foundation/records/Recording.h"
#include "history/sqlite/Statement.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace sonavra {

// How a RecordingMetadata lives in a `recording` row.
namespace recordingRow {

// "yyyy-MM-dd HH:mm:ss.SSS" in UTC; fixed width, so text order is time order.
QString dateText(const QDateTime &date);
// Invalid QDateTime when the text is not in that form.
QDateTime dateFromText(const QString &text);

// The id column holds the UUID's 16 bytes; rows written by hand may hold its 36-character text.
QByteArray idBlob(const QUuid &id);

// Columns 1..21 of the insert statement, in table order.
void bindAll(Statement &statement, const RecordingMetadata &metadata);
// Reads the current row by column name; throws DatabaseError (decoding) for a NULL in a
// required column, an unreadable id, date or JSON column.
RecordingMetadata read(const Statement &statement);

// Bound three times where a row is looked up by id: the blob, and both cases of the text form.
void bindIdForms(Statement &statement, int firstIndex, const QUuid &id);

} // namespace recordingRow

} // namespace sonavra
