/*
 * Builds recording metadata whose values follow from one number: with n = 3 the folder is take-3,
 * the duration 3000 and the voice processing time 30. The dates from utc do not depend on the
 * machine's time zone.
 */
#pragma once

#include "foundation/records/Recording.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace sonavra::test {

// A recording with every field set; the date has whole milliseconds, as the database keeps.
inline RecordingMetadata makeRecording(int n, const QDateTime &when,
                                       const QString &text = QStringLiteral("hello world"))
{
    RecordingMetadata m;
    // The id is new on each call, so recordings made with the same n share a folder name but not
    // an id.
    m.id = QUuid::createUuid();
    m.folderName = QStringLiteral("take-%1").arg(n);
    m.datetime = when;
    m.modeName = QStringLiteral("Voice");
    m.voiceModelName = QStringLiteral("Whisper Base");
    m.duration = 1000 * n;
    m.processingTimeVoiceModel = 10 * n;
    m.recordingDevice = QStringLiteral("Default");
    m.languageSelected = QStringLiteral("en");
    m.prompt = QString();
    m.rawResult = text;
    m.result = text;
    // Empty parts are skipped, so a double space adds no word and an empty text counts 0.
    m.rawResultWordCount = text.split(' ', Qt::SkipEmptyParts).size();
    m.llmResultWordCount = m.rawResultWordCount;
    return m;
}

inline QDateTime utc(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace sonavra::test
