// The history's search text: whatever a user types or pastes becomes a pattern SQLite's
// full-text index accepts (never a syntax error, which the search would show as "no results"),
// a recording that holds the typed words themselves is found, and the search answers quickly
// whatever its length. It runs on the history's own database (its migrations, its index), with
// a few hundred other recordings.
#include "history/DatabaseManager.h"
#include "history/FullTextQuery.h"
#include "history/RecordingRepository.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kOtherRecordings = 300;

sonavra::RecordingMetadata recording(int i, const QString &text)
{
    sonavra::RecordingMetadata m;
    m.id = QUuid::createUuid();
    m.folderName = QStringLiteral("take-%1").arg(i);
    m.datetime = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(i) * 60);
    m.modeName = QStringLiteral("Voice");
    m.voiceModelName = QStringLiteral("Whisper Base");
    m.duration = 1000;
    m.recordingDevice = QStringLiteral("Default");
    m.rawResult = text;
    m.result = text;
    return m;
}

struct History
{
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/sonavra-search-fuzz-XXXXXX")};
    std::unique_ptr<sonavra::DatabaseManager> manager;
    std::unique_ptr<sonavra::RecordingRepository> repository;
    History()
    {
        manager = std::make_unique<sonavra::DatabaseManager>(folder.filePath(QStringLiteral("sonavra.sqlite")));
        repository = std::make_unique<sonavra::RecordingRepository>(*manager, folder.filePath(QStringLiteral("rec")));
        // Words of every first letter, so that short prefixes match many rows.
        for (int i = 0; i < kOtherRecordings; ++i) {
            QString text;
            for (int w = 0; w < 12; ++w)
                text += QChar(u'a' + (i * 7 + w * 3) % 26) + QStringLiteral("word%1 ").arg((i + w) % 50);
            repository->save(recording(i, text));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static History history;
    // The typed words, lowered and joined by spaces, as a transcript would hold them (the
    // search reads only the text's beginning, so only those words must be found).
    QString words;
    bool asciiOnly = true;
    for (const QString &token : sonavra::asciiQueryTokens(text.left(sonavra::kMaxSearchTextLength))) {
        words += token + QLatin1Char(' ');
        for (const QChar c : token)
            asciiOnly = asciiOnly && c.unicode() < 0x80;
    }
    const sonavra::RecordingMetadata mine = recording(kOtherRecordings, words);
    history.repository->save(mine);
    QElapsedTimer clock;
    clock.start();
    // A pattern the index refuses throws DatabaseError out of here, which ends the run as a crash.
    const QList<sonavra::RecordingMetadata> found = history.repository->search(text, 100, 0);
    // Far above what any bounded query costs here, far below what an unbounded paste cost.
    if (clock.elapsed() > 5000)
        std::abort();
    history.repository->deleteRecording(mine);
    if (sonavra::prefixMatchPattern(text).isEmpty())
        return 0;
    // Letters beyond ASCII are folded differently by the two tokenizers; plain words must match.
    bool hit = false;
    for (const sonavra::RecordingMetadata &m : found)
        hit = hit || m.id == mine.id;
    if (asciiOnly && !hit && found.size() < 100)
        std::abort();
    return 0;
}
