#pragma once

#include "foundation/records/Recording.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sonavra {

// The recordings of one calendar day, as the history list shows them.
struct HistoryGroup
{
    QString key;   // the day, "yyyy-MM-dd" in the local time zone
    QString title; // "Today", "Yesterday", or the day in the medium date style
    QList<RecordingMetadata> items;
    bool isToday = false;

    bool operator==(const HistoryGroup &) const = default;
};

// Groups a list by local day, keeping its order; groups come in the order of their first
// recording in the list.
QList<HistoryGroup> groupByDay(const QList<RecordingMetadata> &recordings, const QDate &today);

} // namespace sonavra
