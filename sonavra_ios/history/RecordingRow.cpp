/*
 * Translates between RecordingMetadata and a row of the recording table. Writing binds values by
 * fixed parameter number, while reading resolves columns by name through Columns, so the two
 * orders are independent. Dates become fixed-width UTC text, ids 16-byte blobs, and the segment
 * and speaker lists compact JSON. Reading is strict: a value that cannot be decoded throws a
 * DatabaseError of the decoding kind that names the column, and no partly filled record is
 * returned.
 */
#include "history/RecordingRow.h"

#include "history/sqlite/DatabaseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <sqlite3.h>

namespace sonavra::recordingRow {

namespace {

[[noreturn]] void fail(const QString &column, const QString &why)
{
    throw DatabaseError(DatabaseErrorKind::decoding, QStringLiteral("recording.%1: %2").arg(column, why));
}

using Field = Columns::Field;

QString requiredText(const Statement &s, const Columns &c, Field field)
{
    std::optional<QString> text = s.optionalText(c[field]);
    if (!text)
        fail(QString::fromLatin1(Columns::name(field)), QStringLiteral("NULL in a required column"));
    return std::move(*text);
}

std::optional<QString> optionalText(const Statement &s, const Columns &c, Field field)
{
    return s.optionalText(c[field]);
}

qint64 requiredInt(const Statement &s, const Columns &c, Field field)
{
    const int i = c[field];
    if (s.isNull(i))
        fail(QString::fromLatin1(Columns::name(field)), QStringLiteral("NULL in a required column"));
    return s.int64(i);
}

// NULL gives no list, while "[]" gives an empty one, and jsonText() keeps the same distinction
// when writing. Any exception from decoding an element is turned into a decoding error that
// carries the column name.
template <typename T, typename Decode>
std::optional<QList<T>> jsonList(const Statement &s, const Columns &c, Field field, Decode decode)
{
    const int i = c[field];
    if (s.isNull(i))
        return std::nullopt;
    const QString name = QString::fromLatin1(Columns::name(field));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(s.blob(i), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        fail(name, QStringLiteral("not a JSON array"));
    QList<T> out;
    try {
        for (const QJsonValue &v : doc.array())
            out.append(decode(v));
    } catch (const std::exception &e) {
        fail(name, QString::fromUtf8(e.what()));
    }
    return out;
}

template <typename T>
std::optional<QString> jsonText(const std::optional<QList<T>> &list)
{
    if (!list)
        return std::nullopt;
    QJsonArray array;
    for (const T &item : *list)
        array.append(item.toJson()); // throws EncodingError for a number that is not finite
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// Converts to UTC first, so 10:05 on 2 January 2024 at +01:00 becomes "2024-01-02 09:05:00.000".
// The zero padding keeps text order equal to time order, which the date query and the sorting in
// SQL depend on.
QString dateText(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

// The inverse of dateText(). Returns an invalid date for anything else, including text without
// milliseconds, and leaves the error to the caller.
QDateTime dateFromText(const QString &text)
{
    // Fixed-width "yyyy-MM-dd HH:mm:ss.SSS", read by hand: every row read goes through here.
    if (text.size() != 23 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':' || text[19] != u'.')
        return {};
    // Reads ASCII digits only. A bad character clears the shared flag, which is not set again, so
    // one check after all the parts is enough.
    auto number = [&](int from, int length, bool *ok) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    bool ok = true;
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime time(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok), number(20, 3, &ok));
    // Digits alone do not make a date: "2024-02-30" passes the parser, but QDate rejects it.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

QByteArray idBlob(const QUuid &id)
{
    return id.toRfc4122();
}

// Fills three parameters in a row with the blob, the upper-case text and the lower-case text. With
// firstIndex 22 these are ?22 to ?24, so the SQL must reserve all three in its IN list.
void bindIdForms(Statement &statement, int firstIndex, const QUuid &id)
{
    const QString text = id.toString(QUuid::WithoutBraces);
    statement.bind(firstIndex, idBlob(id));
    statement.bind(firstIndex + 1, text.toUpper());
    statement.bind(firstIndex + 2, text.toLower());
}

// The numbers are those of the insert and update statements in the repository; a new column needs
// the same number in all three places. Empty optional lists are bound as empty optionals, not as
// "[]".
void bindAll(Statement &s, const RecordingMetadata &m)
{
    s.bind(1, idBlob(m.id));
    s.bind(2, m.folderName);
    s.bind(3, dateText(m.datetime));
    s.bind(4, m.modeName);
    s.bind(5, m.voiceModelName);
    s.bind(6, m.languageModelName);
    s.bind(7, std::int64_t(m.duration));
    s.bind(8, std::int64_t(m.processingTimeVoiceModel));
    s.bind(9, std::int64_t(m.processingTimeLanguageModel));
    s.bind(10, m.recordingDevice);
    s.bind(11, m.languageSelected);
    s.bind(12, m.prompt);
    s.bind(13, m.translationEnabled);
    s.bind(14, std::int64_t(m.rawResultWordCount));
    s.bind(15, m.rawResult);
    s.bind(16, m.result);
    s.bind(17, m.llmResult);
    s.bind(18, m.appVersion);
    s.bind(19, jsonText(m.segments));
    s.bind(20, jsonText(m.speakers));
    s.bind(21, std::int64_t(m.llmResultWordCount));
}

// Indexed by the enum value, so the names must stand in the order of Field. A swapped pair would
// read one column into another's member without an error if the types agree.
const char *Columns::name(Field field)
{
    static const char *const names[fieldCount] = {
        "id",
        "folderName",
        "datetime",
        "modeName",
        "voiceModelName",
        "languageModelName",
        "duration",
        "processingTimeVoiceModel",
        "processingTimeLanguageModel",
        "recordingDevice",
        "languageSelected",
        "prompt",
        "translationEnabled",
        "rawResultWordCount",
        "rawResult",
        "result",
        "llmResult",
        "llmResultWordCount",
        "appVersion",
        "segments",
        "speakers",
    };
    return names[field];
}

// Looking up names lets SELECT * return the columns in any order and with extra ones. A missing
// column fails here, before any value is read.
Columns::Columns(const Statement &statement)
{
    for (int field = 0; field < fieldCount; ++field) {
        m_index[field] = statement.columnIndex(QString::fromLatin1(name(Field(field))));
        if (m_index[field] < 0)
            fail(QString::fromLatin1(name(Field(field))), QStringLiteral("missing column"));
    }
}

RecordingMetadata read(const Statement &s, const Columns &c)
{
    RecordingMetadata m;
    const int idColumn = c[Field::id];
    const int idType = s.type(idColumn);
    const QByteArray idBytes = idType == SQLITE_BLOB ? s.blob(idColumn) : QByteArray();
    // A blob of another length falls through to the last branch and fails, as do NULL and numbers.
    if (idBytes.size() == 16) {
        m.id = QUuid::fromRfc4122(idBytes);
    } else if (idType == SQLITE_TEXT) {
        const QString text = s.text(idColumn);
        m.id = QUuid::fromString(text);
        // QUuid::fromString() returns the null UUID for unreadable text, so the text itself
        // decides whether that value was really stored.
        if (m.id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
            fail(QStringLiteral("id"), QStringLiteral("not a UUID"));
    } else {
        fail(QStringLiteral("id"), QStringLiteral("not a UUID"));
    }
    m.folderName = requiredText(s, c, Field::folderName);
    const QString date = requiredText(s, c, Field::datetime);
    m.datetime = dateFromText(date);
    if (!m.datetime.isValid())
        fail(QStringLiteral("datetime"), QStringLiteral("unreadable date \"%1\"").arg(date));
    m.modeName = optionalText(s, c, Field::modeName);
    m.voiceModelName = optionalText(s, c, Field::voiceModelName);
    m.languageModelName = optionalText(s, c, Field::languageModelName);
    m.duration = requiredInt(s, c, Field::duration);
    m.processingTimeVoiceModel = requiredInt(s, c, Field::processingTimeVoiceModel);
    m.processingTimeLanguageModel = requiredInt(s, c, Field::processingTimeLanguageModel);
    m.recordingDevice = requiredText(s, c, Field::recordingDevice);
    m.languageSelected = optionalText(s, c, Field::languageSelected);
    m.prompt = requiredText(s, c, Field::prompt);
    m.translationEnabled = requiredInt(s, c, Field::translationEnabled) != 0;
    m.rawResultWordCount = requiredInt(s, c, Field::rawResultWordCount);
    m.rawResult = requiredText(s, c, Field::rawResult);
    m.result = requiredText(s, c, Field::result);
    m.llmResult = optionalText(s, c, Field::llmResult);
    m.llmResultWordCount = requiredInt(s, c, Field::llmResultWordCount);
    m.appVersion = optionalText(s, c, Field::appVersion);
    m.segments = jsonList<RecordingSegment>(s, c, Field::segments, &RecordingSegment::fromJson);
    m.speakers = jsonList<RecordingSpeaker>(s, c, Field::speakers, &RecordingSpeaker::fromJson);
    return m;
}

// Looks up all the columns again on every call, which suits a single row; readAll() does the
// lookup once for the whole result.
RecordingMetadata read(const Statement &statement)
{
    return read(statement, Columns(statement));
}

// One row that cannot be decoded throws and discards the whole list.
QList<RecordingMetadata> readAll(Statement &statement, qsizetype expected)
{
    QList<RecordingMetadata> out;
    if (!statement.step())
        return out;
    // Just a reservation, not a limit on the rows read: an expected count of 0 or less reserves 1,
    // and 5000 reserves 1000, so a huge page size costs no memory up front.
    out.reserve(std::clamp<qsizetype>(expected, 1, 1000));
    // Resolved at the first row: a statement SQLite re-prepared for a changed schema has its
    // final column list by then.
    const Columns columns(statement);
    // The step above already stands on the first row, so it is read before the next step; a
    // leading step here would skip it.
    do {
        out.append(read(statement, columns));
    } while (statement.step());
    return out;
}

} // namespace sonavra::recordingRow
