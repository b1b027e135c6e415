#include "history/RecordingRow.h"

#include "history/sqlite/DatabaseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <sqlite3.h>

namespace sonavra::recordingRow {

namespace {

[[noreturn]] void fail(const QString &column, const QString &why)
{
    throw DatabaseError(DatabaseErrorKind::decoding, QStringLiteral("recording.%1: %2").arg(column, why));
}

int column(const Statement &s, const char *name)
{
    const int index = s.columnIndex(QString::fromLatin1(name));
    if (index < 0)
        fail(QString::fromLatin1(name), QStringLiteral("missing column"));
    return index;
}

QString requiredText(const Statement &s, const char *name)
{
    const int i = column(s, name);
    if (s.isNull(i))
        fail(QString::fromLatin1(name), QStringLiteral("NULL in a required column"));
    return s.text(i);
}

std::optional<QString> optionalText(const Statement &s, const char *name)
{
    const int i = column(s, name);
    if (s.isNull(i))
        return std::nullopt;
    return s.text(i);
}

qint64 requiredInt(const Statement &s, const char *name)
{
    const int i = column(s, name);
    if (s.isNull(i))
        fail(QString::fromLatin1(name), QStringLiteral("NULL in a required column"));
    return s.int64(i);
}

template<typename T, typename Decode>
std::optional<QList<T>> jsonList(const Statement &s, const char *name, Decode decode)
{
    const int i = column(s, name);
    if (s.isNull(i))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(s.text(i).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        fail(QString::fromLatin1(name), QStringLiteral("not a JSON array"));
    QList<T> out;
    try {
        for (const QJsonValue &v : doc.array())
            out.append(decode(v));
    } catch (const std::exception &e) {
        fail(QString::fromLatin1(name), QString::fromUtf8(e.what()));
    }
    return out;
}

template<typename T>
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

QString dateText(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

QDateTime dateFromText(const QString &text)
{
    // Fixed-width "yyyy-MM-dd HH:mm:ss.SSS", read by hand: every row read goes through here.
    if (text.size() != 23 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':' || text[19] != u'.')
        return {};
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
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

QByteArray idBlob(const QUuid &id)
{
    return id.toRfc4122();
}

void bindIdForms(Statement &statement, int firstIndex, const QUuid &id)
{
    const QString text = id.toString(QUuid::WithoutBraces);
    statement.bind(firstIndex, idBlob(id));
    statement.bind(firstIndex + 1, text.toUpper());
    statement.bind(firstIndex + 2, text.toLower());
}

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

RecordingMetadata read(const Statement &s)
{
    RecordingMetadata m;
    const int idColumn = column(s, "id");
    if (s.type(idColumn) == SQLITE_BLOB && s.blob(idColumn).size() == 16) {
        m.id = QUuid::fromRfc4122(s.blob(idColumn));
    } else if (s.type(idColumn) == SQLITE_TEXT) {
        m.id = QUuid::fromString(s.text(idColumn));
        if (m.id.isNull() && s.text(idColumn) != QLatin1String("00000000-0000-0000-0000-000000000000"))
            fail(QStringLiteral("id"), QStringLiteral("not a UUID"));
    } else {
        fail(QStringLiteral("id"), QStringLiteral("not a UUID"));
    }
    m.folderName = requiredText(s, "folderName");
    const QString date = requiredText(s, "datetime");
    m.datetime = dateFromText(date);
    if (!m.datetime.isValid())
        fail(QStringLiteral("datetime"), QStringLiteral("unreadable date \"%1\"").arg(date));
    m.modeName = optionalText(s, "modeName");
    m.voiceModelName = optionalText(s, "voiceModelName");
    m.languageModelName = optionalText(s, "languageModelName");
    m.duration = requiredInt(s, "duration");
    m.processingTimeVoiceModel = requiredInt(s, "processingTimeVoiceModel");
    m.processingTimeLanguageModel = requiredInt(s, "processingTimeLanguageModel");
    m.recordingDevice = requiredText(s, "recordingDevice");
    m.languageSelected = optionalText(s, "languageSelected");
    m.prompt = requiredText(s, "prompt");
    m.translationEnabled = requiredInt(s, "translationEnabled") != 0;
    m.rawResultWordCount = requiredInt(s, "rawResultWordCount");
    m.rawResult = requiredText(s, "rawResult");
    m.result = requiredText(s, "result");
    m.llmResult = optionalText(s, "llmResult");
    m.llmResultWordCount = requiredInt(s, "llmResultWordCount");
    m.appVersion = optionalText(s, "appVersion");
    m.segments = jsonList<RecordingSegment>(s, "segments", &RecordingSegment::fromJson);
    m.speakers = jsonList<RecordingSpeaker>(s, "speakers", &RecordingSpeaker::fromJson);
    return m;
}

} // namespace sonavra::recordingRow
