#pragma once

#include "foundation/records/Recording.h"
#include "transcription/Transcribing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace sonavra {

// Corrects the local engines' transcripts against the user's vocabulary. The vocabulary engine
// provides it; without one, transcripts pass through unchanged.
class VocabularyCorrecting
{
public:
    struct Corrected
    {
        QString text;
        QList<RecordingSegment> segments;
    };

    // A take's audio as the vocabulary engine decoded it; opaque to the transcription code.
    class DecodedAudio
    {
    public:
        virtual ~DecodedAudio() = default;
    };

    virtual ~VocabularyCorrecting() = default;

    // Decodes the chunk's audio for the vocabulary engine while the speech model transcribes it;
    // nothing when the audio side may not run for this take.
    virtual QCoro::Task<std::shared_ptr<DecodedAudio>> decodeAudio(Samples audio, TranscriptionConfig config)
    {
        Q_UNUSED(audio);
        Q_UNUSED(config);
        co_return std::shared_ptr<DecodedAudio>();
    }
    // Corrects the finished transcript against the decoded audio; none when nothing was prepared.
    virtual QCoro::Task<std::optional<Corrected>> correctAgainstDecoded(std::shared_ptr<DecodedAudio> decoded,
                                                                        QString text, QList<RecordingSegment> segments,
                                                                        TranscriptionConfig config)
    {
        Q_UNUSED(decoded);
        Q_UNUSED(text);
        Q_UNUSED(segments);
        Q_UNUSED(config);
        co_return std::nullopt;
    }

    // Keyword spotting against the chunk's audio; none when the engine cannot be loaded.
    virtual QCoro::Task<std::optional<Corrected>> correctAgainstAudio(QString text, QList<RecordingSegment> segments,
                                                                      Samples audio, QStringList vocabulary) = 0;
    // Text-side matching against the vocabulary words.
    virtual QCoro::Task<Corrected> applyVocabulary(QString text, QList<RecordingSegment> segments,
                                                   QStringList vocabulary) = 0;
};

} // namespace sonavra
