/*
 * Builds empty transcripts and joins those of consecutive pieces into one; a piece is shifted onto
 * the take's time line before it is appended.
 */
#include "transcription/Transcript.h"

namespace sonavra {

Transcript Transcript::empty(std::optional<RecordingError> error)
{
    Transcript transcript;
    transcript.error = error;
    return transcript;
}

Transcript Transcript::shifted(qint64 offsetSamples, int sampleRate) const
{
    if (offsetSamples == 0 || sampleRate <= 0)
        return *this;
    Transcript moved = *this;
    // For example, 160,000 samples at 16,000 Hz move a segment from 1.5 s to 11.5 s.
    const float offset = float(offsetSamples) / float(sampleRate);
    for (RecordingSegment &segment : moved.segments) {
        segment.start += offset;
        segment.end += offset;
    }
    return moved;
}

void Transcript::append(const Transcript &next)
{
    // Trimming keeps a blank piece from adding a stray space.
    const QString piece = next.text.trimmed();
    if (!piece.isEmpty())
        text = text.isEmpty() ? piece : text + QLatin1Char(' ') + piece;
    segments.append(next.segments);
    if (!language && next.language)
        language = next.language;
}

} // namespace sonavra
