#pragma once

#include "foundation/records/Recording.h"
#include "transcription/Transcribing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace sonavra {

// Corrects the local engines' transcripts against the user's vocabulary. The vocabulary engine
// provides it; without one, transcripts pass through unchanged.
class VocabularyCorrecting
{
public:
    struct Corrected {
        QString text;
        QList<RecordingSegment> segments;
    };

    virtual ~VocabularyCorrecting() = default;

    // Keyword spotting against the chunk's audio; none when the engine cannot be loaded.
    virtual QCoro::Task<std::optional<Corrected>> correctAgainstAudio(QString text, QList<RecordingSegment> segments,
                                                                       Samples audio, QStringList vocabulary) = 0;
    // Text-side matching against the vocabulary words.
    virtual QCoro::Task<Corrected> applyVocabulary(QString text, QList<RecordingSegment> segments,
                                                   QStringList vocabulary) = 0;
};

} // namespace sonavra
