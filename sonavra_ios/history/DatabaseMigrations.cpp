#include "history/DatabaseMigrations.h"

namespace sonavra {

namespace {

void migrateV1(Database &db)
{
    db.execute(R"sql(CREATE TABLE recording (
    id TEXT PRIMARY KEY NOT NULL,
    folderName TEXT NOT NULL,
    datetime TEXT NOT NULL,
    modeName TEXT,
    voiceModelName TEXT,
    languageModelName TEXT,
    duration INTEGER NOT NULL,
    processingTimeVoiceModel INTEGER NOT NULL DEFAULT 0,
    processingTimeLanguageModel INTEGER NOT NULL DEFAULT 0,
    recordingDevice TEXT NOT NULL DEFAULT 'Default',
    languageSelected TEXT,
    prompt TEXT NOT NULL DEFAULT '',
    translationEnabled BOOLEAN NOT NULL DEFAULT 0,
    rawResultWordCount INTEGER NOT NULL DEFAULT 0,
    rawResult TEXT NOT NULL DEFAULT '',
    result TEXT NOT NULL DEFAULT '',
    llmResult TEXT,
    appVersion TEXT
))sql");
    db.execute("CREATE INDEX idx_recording_datetime ON recording(datetime)");
    db.execute("CREATE VIRTUAL TABLE recording_fts USING fts5(rawResult, result, llmResult, "
               "tokenize='unicode61', content='recording', content_rowid='rowid')");
    db.execute(R"sql(CREATE TRIGGER __recording_fts_ai
AFTER INSERT ON recording
BEGIN
    INSERT INTO recording_fts (rowid, rawResult, result, llmResult)
    VALUES (new.rowid, new.rawResult, new.result, new.llmResult);
END)sql");
    db.execute(R"sql(CREATE TRIGGER __recording_fts_ad
AFTER DELETE ON recording
BEGIN
    INSERT INTO recording_fts (recording_fts, rowid, rawResult, result, llmResult)
    VALUES ('delete', old.rowid, old.rawResult, old.result, old.llmResult);
END)sql");
    db.execute(R"sql(CREATE TRIGGER __recording_fts_au
AFTER UPDATE ON recording
BEGIN
    INSERT INTO recording_fts (recording_fts, rowid, rawResult, result, llmResult)
    VALUES ('delete', old.rowid, old.rawResult, old.result, old.llmResult);
    INSERT INTO recording_fts (rowid, rawResult, result, llmResult)
    VALUES (new.rowid, new.rawResult, new.result, new.llmResult);
END)sql");
    db.execute("INSERT INTO recording_fts (recording_fts) VALUES ('rebuild')");
}

void migrateV2(Database &db)
{
    db.execute("ALTER TABLE recording ADD COLUMN segments TEXT");
    db.execute("ALTER TABLE recording ADD COLUMN speakers TEXT");
}

// Each statistics column and the recording column it copies, in table order.
struct StatsColumn
{
    const char *name;
    const char *source;
};
constexpr StatsColumn statsColumns[] = {
    {"recordingId", "id"},
    {"datetime", "datetime"},
    {"modeName", "modeName"},
    {"voiceModelName", "voiceModelName"},
    {"languageModelName", "languageModelName"},
    {"languageSelected", "languageSelected"},
    {"duration", "duration"},
    {"rawResultWordCount", "rawResultWordCount"},
    {"llmResultWordCount", "llmResultWordCount"},
    {"processingTimeVoiceModel", "processingTimeVoiceModel"},
    {"processingTimeLanguageModel", "processingTimeLanguageModel"},
};

enum class ColumnSide { name, source };

// The statistics columns (or their sources), one a line, each after the indent and prefix given.
QByteArray columnLines(ColumnSide side, const char *indent, const char *prefix = "")
{
    QByteArray lines;
    for (const StatsColumn &column : statsColumns) {
        if (!lines.isEmpty())
            lines += ",\n";
        lines += QByteArray(indent) + prefix + (side == ColumnSide::name ? column.name : column.source);
    }
    return lines + "\n";
}

// The statement the statistics triggers run. Its text is stored in the schema as written.
QByteArray statsTriggerBody()
{
    return "INSERT OR REPLACE INTO recording_stats (\n" + columnLines(ColumnSide::name, "        ") + "    ) VALUES (\n"
           + columnLines(ColumnSide::source, "        ", "new.") + "    );";
}

// The word count of the language model's text, or of the transcript when there is none.
constexpr const char *llmWordCountExpression = R"sql((
    CASE
        WHEN llmResult IS NULL OR trim(llmResult) = ''
        THEN rawResultWordCount
        ELSE sonavra_word_count(llmResult)
    END))sql";

void migrateV3(Database &db)
{
    db.execute("ALTER TABLE recording ADD COLUMN llmResultWordCount INTEGER NOT NULL DEFAULT 0");
    // Rows from before this column existed get their count now, with the same counter that
    // counts new recordings. Leaving them at 0 would let the next save of such a row (a speaker
    // renamed, say) overwrite its statistics with 0 through the update trigger.
    db.execute(QByteArray("UPDATE recording SET llmResultWordCount = ") + llmWordCountExpression
               + "\nWHERE llmResultWordCount != " + llmWordCountExpression);
    db.execute(R"sql(CREATE TABLE recording_stats (
    recordingId TEXT PRIMARY KEY,
    datetime TEXT NOT NULL,
    modeName TEXT,
    voiceModelName TEXT,
    languageModelName TEXT,
    languageSelected TEXT,
    duration INTEGER NOT NULL DEFAULT 0,
    rawResultWordCount INTEGER NOT NULL DEFAULT 0,
    llmResultWordCount INTEGER NOT NULL DEFAULT 0,
    processingTimeVoiceModel INTEGER NOT NULL DEFAULT 0,
    processingTimeLanguageModel INTEGER NOT NULL DEFAULT 0
))sql");
    db.execute("CREATE INDEX recording_stats_on_datetime ON recording_stats(datetime)");
    db.execute(QByteArray("CREATE TRIGGER recording_stats_after_insert\nAFTER INSERT ON recording\nBEGIN\n    ")
               + statsTriggerBody() + "\nEND");
    db.execute(QByteArray("CREATE TRIGGER recording_stats_after_update\nAFTER UPDATE ON recording\nBEGIN\n    ")
               + statsTriggerBody() + "\nEND");
    // The statistics of existing recordings: the same values the triggers copy, so both tables
    // agree from the start.
    db.execute("INSERT OR REPLACE INTO recording_stats (\n" + columnLines(ColumnSide::name, "    ") + ")\nSELECT\n"
               + columnLines(ColumnSide::source, "    ") + "FROM recording");
}

// A search for a word's first letter or two (what a pasted text or a text typed a letter at a
// time asks for) reads one list per prefix instead of merging the lists of every word that
// begins with it. The index only mirrors the recording table (external content), so it is
// rebuilt from the rows; its triggers name it and stay as they are.
void migrateV4(Database &db)
{
    db.execute("DROP TABLE recording_fts");
    db.execute("CREATE VIRTUAL TABLE recording_fts USING fts5(rawResult, result, llmResult, "
               "tokenize='unicode61', content='recording', content_rowid='rowid', prefix='1 2')");
    db.execute("INSERT INTO recording_fts (recording_fts) VALUES ('rebuild')");
}

} // namespace

QList<DatabaseMigration> databaseMigrations()
{
    return {{QStringLiteral("v1"), migrateV1},
            {QStringLiteral("v2"), migrateV2},
            {QStringLiteral("v3"), migrateV3},
            {QStringLiteral("v4"), migrateV4}};
}

} // namespace sonavra
