/*
 * Sorts recordings into day groups in one pass, using a hash from day key to group so that days
 * need not be adjacent in the input.
 */
#include "history/HistoryGroup.h"

#include "foundation/Formatters.h"

#include <QHash>

namespace sonavra {

QList<HistoryGroup> groupByDay(const QList<RecordingMetadata> &recordings, const QDate &today)
{
    // Holds positions rather than pointers, because appending to groups may move its elements.
    QHash<QString, qsizetype> indexOfKey;
    QList<HistoryGroup> groups;
    for (const RecordingMetadata &recording : recordings) {
        const QDate day = recording.datetime.toLocalTime().date();
        const QString key = DateFormatter::dayKey(recording.datetime);
        auto it = indexOfKey.find(key);
        if (it == indexOfKey.end()) {
            HistoryGroup group;
            group.key = key;
            group.isToday = day == today;
            if (group.isToday)
                group.title = QStringLiteral("Today");
            else if (day == today.addDays(-1))
                group.title = QStringLiteral("Yesterday");
            else
                group.title = DateFormatter::mediumDate(recording.datetime);
            // The size before the append is the new group's position: 0 for the first day, 1 for
            // the second.
            it = indexOfKey.insert(key, groups.size());
            groups.append(group);
        }
        groups[*it].items.append(recording);
    }
    return groups;
}

} // namespace sonavra
