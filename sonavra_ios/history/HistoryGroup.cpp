#include "history/HistoryGroup.h"

#include <QHash>
#include <QLocale>

namespace sonavra {

QList<HistoryGroup> groupByDay(const QList<RecordingMetadata> &recordings, const QDate &today)
{
    QHash<QString, qsizetype> indexOfKey;
    QList<HistoryGroup> groups;
    const QLocale locale;
    for (const RecordingMetadata &recording : recordings) {
        const QDate day = recording.datetime.toLocalTime().date();
        const QString key = day.toString(QStringLiteral("yyyy-MM-dd"));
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
                group.title = locale.toString(day, QStringLiteral("MMM d, yyyy")); // the medium date style
            it = indexOfKey.insert(key, groups.size());
            groups.append(group);
        }
        groups[*it].items.append(recording);
    }
    return groups;
}

} // namespace sonavra
