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

constexpr const char *statsTriggerBody = R"sql(INSERT OR REPLACE INTO recording_stats (
        recordingId,
        datetime,
        modeName,
        voiceModelName,
        languageModelName,
        languageSelected,
        duration,
        rawResultWordCount,
        llmResultWordCount,
        processingTimeVoiceModel,
        processingTimeLanguageModel
    ) VALUES (
        new.id,
        new.datetime,
        new.modeName,
        new.voiceModelName,
        new.languageModelName,
        new.languageSelected,
        new.duration,
        new.rawResultWordCount,
        new.llmResultWordCount,
        new.processingTimeVoiceModel,
        new.processingTimeLanguageModel
    );)sql";

void migrateV3(Database &db)
{
    db.execute("ALTER TABLE recording ADD COLUMN llmResultWordCount INTEGER NOT NULL DEFAULT 0");
    // Rows from before this column existed get their count now, with the same counter that
    // counts new recordings. Leaving them at 0 would let the next save of such a row (a speaker
    // renamed, say) overwrite its statistics with 0 through the update trigger.
    db.execute(R"sql(UPDATE recording SET llmResultWordCount = (
    CASE
        WHEN llmResult IS NULL OR trim(llmResult) = ''
        THEN rawResultWordCount
        ELSE sonavra_word_count(llmResult)
    END)
WHERE llmResultWordCount != (
    CASE
        WHEN llmResult IS NULL OR trim(llmResult) = ''
        THEN rawResultWordCount
        ELSE sonavra_word_count(llmResult)
    END))sql");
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
               + statsTriggerBody + "\nEND");
    db.execute(QByteArray("CREATE TRIGGER recording_stats_after_update\nAFTER UPDATE ON recording\nBEGIN\n    ")
               + statsTriggerBody + "\nEND");
    // The statistics of existing recordings: the same values the triggers copy, so both tables
    // agree from the start.
    db.execute(R"sql(INSERT OR REPLACE INTO recording_stats (
    recordingId,
    datetime,
    modeName,
    voiceModelName,
    languageModelName,
    languageSelected,
    duration,
    rawResultWordCount,
    llmResultWordCount,
    processingTimeVoiceModel,
    processingTimeLanguageModel
)
SELECT
    id,
    datetime,
    modeName,
    voiceModelName,
    languageModelName,
    languageSelected,
    duration,
    rawResultWordCount,
    llmResultWordCount,
    processingTimeVoiceModel,
    processingTimeLanguageModel
FROM recording)sql");
}

} // namespace

QList<DatabaseMigration> databaseMigrations()
{
    return {{QStringLiteral("v1"), migrateV1}, {QStringLiteral("v2"), migrateV2}, {QStringLiteral("v3"), migrateV3}};
}

} // namespace sonavra
