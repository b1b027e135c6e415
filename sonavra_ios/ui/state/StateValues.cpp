/*
 * Turns a recording's optional segments and speakers into lists of maps that QML can read by key;
 * an absent list gives an empty one.
 */
#include "ui/state/StateValues.h"

#include <QVariantMap>

namespace sonavra {

QVariantList RecordingValue::segmentList() const
{
    QVariantList list;
    for (const RecordingSegment &segment : value.metadata.segments.value_or(QList<RecordingSegment>{})) {
        // A segment without a speaker gets an invalid QVariant, which QML sees as undefined, so
        // the key is present in each map.
        list.append(
            QVariantMap{{QStringLiteral("text"), segment.text},
                        {QStringLiteral("start"), segment.start},
                        {QStringLiteral("end"), segment.end},
                        {QStringLiteral("speaker"), segment.speaker ? QVariant(*segment.speaker) : QVariant()}});
    }
    return list;
}

QVariantList RecordingValue::speakerList() const
{
    QVariantList list;
    for (const RecordingSpeaker &speaker : value.metadata.speakers.value_or(QList<RecordingSpeaker>{}))
        list.append(QVariantMap{{QStringLiteral("number"), speaker.number}, {QStringLiteral("name"), speaker.name}});
    return list;
}

} // namespace sonavra
