#pragma once
// Writes spotted vocabulary words into the timed transcript: a consistent set of hits replaces
// the segments each one covers, keeping the punctuation that ended them.

#include "Sonavocab/Streams.h"

#include <QList>
#include <QString>

namespace sonavocab {

struct TranscriptSegment
{
    QString text; // may begin with a space
    float start = 0;
    float end = 0;

    bool operator==(const TranscriptSegment&) const = default;
};

namespace TranscriptFusion {

struct Swap
{
    QString original; // the replaced segments' texts, trimmed and joined with single spaces
    QString keyword;
    double startSeconds = 0;
    double endSeconds = 0;

    bool operator==(const Swap&) const = default;
};

struct Fused
{
    QString text;
    QList<TranscriptSegment> segments;
    QList<Swap> swaps;
};

Fused fuse(const QString& text, const QList<TranscriptSegment>& segments, const QList<KeywordHit>& hits);

} // namespace TranscriptFusion

} // namespace sonavocab
