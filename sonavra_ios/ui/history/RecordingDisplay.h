#pragma once

#include "foundation/records/Recording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonavra {

// One speaker's consecutive segments, merged for the detail screen's turn list.
struct SpeakerTurn
{
    qint64 speaker = -1; // -1 when the segments carry no speaker
    QString text;
    float start = 0; // s
    float end = 0;   // s

    bool operator==(const SpeakerTurn &) const = default;
};

// What the recording detail screen derives from a recording's metadata, computed once per
// change of the metadata rather than on every draw.
struct RecordingDisplayState
{
    bool hasLLMResult = false;                                     // a language-model text, not trimmed: spaces count
    bool hasSegments = false;                                      // at least one segment with a speaker
    bool hasFailedLLM = false;                                     // a language model was set but left no text
    QStringList availableDisplayModes{QStringLiteral("original")}; // in menu order
    QList<SpeakerTurn> speakerTurns;

    static RecordingDisplayState of(const RecordingMetadata &metadata);
};

namespace RecordingDisplay {

// Consecutive segments of one speaker merge, however far apart; empty texts are skipped.
QList<SpeakerTurn> buildSpeakerTurns(const QList<RecordingSegment> &segments);
// "Unknown" for a negative number, the stored name when there is one, else "Speaker n".
QString speakerDisplayName(const RecordingMetadata &metadata, qint64 number);
// The stored name, or none.
std::optional<QString> speakerName(const RecordingMetadata &metadata, qint64 number);
// Index into the six-colour speaker palette, or -1 for the secondary text colour (below 1).
int speakerPaletteIndex(qint64 number);
// The text of every turn as "label: text", one empty line apart.
QString segmentedShareText(const RecordingMetadata &metadata, const QList<SpeakerTurn> &turns);
// The text shown for a display mode: the language-model text in "processed", else the
// corrected result, or the raw one when that is empty.
QString displayedText(const RecordingMetadata &metadata, const QString &displayMode);

// The mode to show after a re-run, from the recording as the run left it: speaker turns when
// there are any, the language-model text when the mode asked for one and it came, else the
// transcript.
QString displayModeAfterReprocess(const RecordingDisplayState &refreshed, bool languageModelEnabled);

// The recording's "output.wav", only when its folder lies directly in the recordings folder:
// a stored folder name cannot lead the screens to a file elsewhere. Empty otherwise.
QString audioFilePath(const QString &recordingsDir, const RecordingMetadata &metadata);
// The recording's folder under the same rule, or empty.
QString folderPath(const QString &recordingsDir, const RecordingMetadata &metadata);

} // namespace RecordingDisplay

} // namespace sonavra
