#pragma once

// The recordings both history benchmarks store: made-up words of a few syllables (plus a handful
// of real ones the searches look for), 20 to 59 of them a take, one take every 15 minutes from
// 2023 on. The same seed gives the same database.
#include "foundation/records/Recording.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

namespace sonavra::bench {

inline QStringList vocabulary()
{
    static const QStringList words = [] {
        QStringList out;
        const char *syllables[] = {"ka", "lo", "mi", "ne", "ru", "ta", "ve", "zo", "pa", "si", "do", "gu", "he", "wi"};
        QRandomGenerator rng(7);
        for (int i = 0; i < 3000; ++i) {
            QString w;
            const int parts = 2 + int(rng.bounded(3));
            for (int p = 0; p < parts; ++p)
                w += QLatin1String(syllables[rng.bounded(14)]);
            out << w;
        }
        out << "hello"
            << "world"
            << "meeting"
            << "budget"
            << "friday";
        return out;
    }();
    return words;
}

inline RecordingMetadata generated(QRandomGenerator &rng, int i)
{
    const QStringList &words = vocabulary();
    RecordingMetadata m;
    m.id = QUuid::createUuid();
    m.folderName = QStringLiteral("take-%1").arg(i);
    m.datetime = QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(i) * 900);
    m.modeName = QStringLiteral("Voice");
    m.voiceModelName = QStringLiteral("Whisper Base");
    m.duration = 1000 + rng.bounded(60000);
    m.recordingDevice = QStringLiteral("Default");
    QStringList text;
    const int n = 20 + int(rng.bounded(40));
    for (int w = 0; w < n; ++w)
        text << words[rng.bounded(int(words.size()))];
    m.rawResult = text.join(' ');
    m.result = m.rawResult;
    m.rawResultWordCount = n;
    m.llmResultWordCount = n;
    return m;
}

} // namespace sonavra::bench
