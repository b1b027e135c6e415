/*
 * Derives from a recording's metadata what the detail screen shows: flags, display modes, speaker
 * turns, texts and file paths. RecordingDisplayState::of() collects the flags and modes and leaves
 * the merging of segments to buildSpeakerTurns(). The other functions keep no state and work from
 * their arguments alone. Labels in the shared text come from speakerDisplayName(), which looks up
 * stored names through speakerName(). audioFilePath() builds on folderPath(), so one check of the
 * folder covers both.
 */
#include "ui/history/RecordingDisplay.h"

#include "foundation/records/PathComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sonavra {

RecordingDisplayState RecordingDisplayState::of(const RecordingMetadata &metadata)
{
    RecordingDisplayState state;
    state.hasLLMResult = metadata.llmResult.has_value() && !metadata.llmResult->isEmpty();
    if (metadata.segments) {
        for (const RecordingSegment &segment : *metadata.segments) {
            if (segment.speaker) {
                state.hasSegments = true;
                break;
            }
        }
    }
    // Reads hasLLMResult, so it must come after that flag is set.
    state.hasFailedLLM = metadata.languageModelName.has_value() && !state.hasLLMResult;
    if (state.hasLLMResult)
        state.availableDisplayModes << QStringLiteral("processed");
    if (state.hasSegments)
        state.availableDisplayModes << QStringLiteral("segmented");
    state.speakerTurns = RecordingDisplay::buildSpeakerTurns(metadata.segments.value_or(QList<RecordingSegment>{}));
    return state;
}

namespace RecordingDisplay {

QList<SpeakerTurn> buildSpeakerTurns(const QList<RecordingSegment> &segments)
{
    QList<SpeakerTurn> turns;
    for (const RecordingSegment &segment : segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty())
            continue;
        // Segments without a speaker become -1, so neighbours without one merge into a turn as
        // well.
        const qint64 speaker = segment.speaker.value_or(-1);
        // Blank segments were skipped above, so they neither split a turn nor move its end.
        // Speaker 1 with "Hi" (0–1 s) and "there" (5–6 s), then speaker 2, gives "Hi there" from 0
        // to 6 s and a second turn.
        if (!turns.isEmpty() && turns.back().speaker == speaker) {
            turns.back().text += QLatin1Char(' ') + text;
            turns.back().end = segment.end;
        } else {
            turns.append(SpeakerTurn{speaker, text, segment.start, segment.end});
        }
    }
    return turns;
}

std::optional<QString> speakerName(const RecordingMetadata &metadata, qint64 number)
{
    for (const RecordingSpeaker &speaker : metadata.speakers.value_or(QList<RecordingSpeaker>{})) {
        if (speaker.number == number)
            return speaker.name;
    }
    return std::nullopt;
}

QString speakerDisplayName(const RecordingMetadata &metadata, qint64 number)
{
    if (number < 0)
        return QCoreApplication::translate("RecordingView", "Unknown");
    // A name stored as empty falls through to the numbered label.
    if (const std::optional<QString> name = speakerName(metadata, number); name && !name->isEmpty())
        return *name;
    return QCoreApplication::translate("RecordingView", "Speaker %1").arg(number);
}

int speakerPaletteIndex(qint64 number)
{
    // Speakers 1 to 6 take 0 to 5, and speaker 7 starts again at 0.
    return number < 1 ? -1 : int((number - 1) % 6);
}

QString segmentedShareText(const RecordingMetadata &metadata, const QList<SpeakerTurn> &turns)
{
    QStringList pieces;
    for (const SpeakerTurn &turn : turns)
        pieces << speakerDisplayName(metadata, turn.speaker) + QStringLiteral(": ") + turn.text;
    return pieces.join(QStringLiteral("\n\n"));
}

QString displayedText(const RecordingMetadata &metadata, const QString &displayMode)
{
    // This mode never falls back to the transcript: without a language-model text it shows
    // nothing.
    if (displayMode == QLatin1String("processed"))
        return metadata.llmResult.value_or(QString());
    return metadata.result.isEmpty() ? metadata.rawResult : metadata.result;
}

QString displayModeAfterReprocess(const RecordingDisplayState &refreshed, bool languageModelEnabled)
{
    if (refreshed.hasSegments)
        return QStringLiteral("segmented");
    if (languageModelEnabled && refreshed.hasLLMResult)
        return QStringLiteral("processed");
    return QStringLiteral("original");
}

QString folderPath(const QString &recordingsDir, const RecordingMetadata &metadata)
{
    if (recordingsDir.isEmpty() || !unsafePathComponentReason(metadata.folderName).isEmpty())
        return {};
    const QString root = QFileInfo(recordingsDir).canonicalFilePath();
    const QFileInfo folder(QDir(recordingsDir).filePath(metadata.folderName));
    // A symbolic link in the recordings folder must not lead out of it either.
    const QString resolved = folder.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder ends here.
    // Both sides are resolved, so a recordings folder that is itself reached through a link still
    // matches.
    if (root.isEmpty() || resolved.isEmpty() || QFileInfo(resolved).absolutePath() != root)
        return {};
    return resolved;
}

QString audioFilePath(const QString &recordingsDir, const RecordingMetadata &metadata)
{
    const QString folder = folderPath(recordingsDir, metadata);
    // Only the folder has been checked; the path is returned whether or not the file exists.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/output.wav");
}

} // namespace RecordingDisplay

} // namespace sonavra
