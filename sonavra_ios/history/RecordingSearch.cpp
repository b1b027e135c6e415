#include "history/RecordingSearch.h"

#include "history/RecordingRow.h"

#include <algorithm>
#include <cstdint>

namespace sonavra {

namespace {

// Every match of the pattern, in the text index's own order.
constexpr const char *kMatches = "SELECT rowid FROM recording_fts WHERE recording_fts MATCH ?";
// Every recording, newest first: the date index alone answers it.
constexpr const char *kNewest = "SELECT rowid FROM recording ORDER BY datetime DESC, rowid DESC";
// The rows of the rowids listed in a JSON array, newest first.
constexpr const char *kRowsOf = "SELECT r.* FROM json_each(?1) j JOIN recording r ON r.rowid = j.value\n"
                                "ORDER BY r.datetime DESC, r.rowid DESC\n"
                                "LIMIT ?2 OFFSET ?3";
// With more matches than this, the newest recordings are walked until enough of them match,
// which takes a few steps when matches are common; with fewer, the matches' own rows are read
// and sorted, which is cheap when they are few.
constexpr qsizetype kWalkAbove = 1000;

QString jsonArray(const QList<std::int64_t> &rowids)
{
    QByteArray text;
    text.reserve(rowids.size() * 8 + 2);
    text += '[';
    for (qsizetype i = 0; i < rowids.size(); ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(qlonglong(rowids[i]));
    }
    text += ']';
    return QString::fromLatin1(text);
}

} // namespace

QList<RecordingMetadata> searchRecordings(Database &db, const QString &pattern, int limit, int offset)
{
    QList<std::int64_t> matches;
    Statement &found = db.cached(kMatches);
    found.bind(1, pattern);
    while (found.step())
        matches.append(found.int64(0));

    QList<std::int64_t> candidates;
    if (limit >= 0 && matches.size() > kWalkAbove) {
        // The newest rows that match, as many as the page needs with the rows it skips.
        const qsizetype wanted = qsizetype(std::max(offset, 0)) + limit;
        // The index gives its matches in rowid order already; sorting is only a safeguard.
        if (!std::is_sorted(matches.cbegin(), matches.cend()))
            std::sort(matches.begin(), matches.end());
        Statement &newest = db.cached(kNewest);
        while (candidates.size() < wanted && newest.step()) {
            const std::int64_t rowid = newest.int64(0);
            if (std::binary_search(matches.cbegin(), matches.cend(), rowid))
                candidates.append(rowid);
        }
        newest.reset();
    } else {
        candidates = std::move(matches);
    }

    Statement &rows = db.cached(kRowsOf);
    rows.bind(1, jsonArray(candidates)).bind(2, std::int64_t(limit)).bind(3, std::int64_t(offset));
    return recordingRow::readAll(rows, std::max(limit, 0));
}

} // namespace sonavra
