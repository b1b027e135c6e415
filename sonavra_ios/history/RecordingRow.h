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

// Where a statement's result holds each column of the row, looked up by name once per
// statement rather than for every row; throws DatabaseError (decoding) when one is missing.
class Columns
{
public:
    explicit Columns(const Statement &statement);

    enum Field {
        id,
        folderName,
        datetime,
        modeName,
        voiceModelName,
        languageModelName,
        duration,
        processingTimeVoiceModel,
        processingTimeLanguageModel,
        recordingDevice,
        languageSelected,
        prompt,
        translationEnabled,
        rawResultWordCount,
        rawResult,
        result,
        llmResult,
        llmResultWordCount,
        appVersion,
        segments,
        speakers,
        fieldCount
    };
    int operator[](Field field) const { return m_index[field]; }
    static const char *name(Field field);

private:
    int m_index[fieldCount];
};

// Reads the current row; throws DatabaseError (decoding) for a NULL in a required column, an
// unreadable id, date or JSON column.
RecordingMetadata read(const Statement &statement, const Columns &columns);
RecordingMetadata read(const Statement &statement); // resolves the columns for this one row
// Every row of a statement that has not been stepped yet; expected: how many there may be
// (a page's limit), to size the list once.
QList<RecordingMetadata> readAll(Statement &statement, qsizetype expected = 0);

// Bound three times where a row is looked up by id: the blob, and both cases of the text form.
void bindIdForms(Statement &statement, int firstIndex, const QUuid &id);

} // namespace recordingRow

} // namespace sonavra
