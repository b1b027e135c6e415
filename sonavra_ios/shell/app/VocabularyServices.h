#pragma once
// The vocabulary engine behind the transcription path's two seams: correction of the local
// engines' transcripts against the user's words, and the transcript's last formatting step.

#include "models/ModelServices.h"
#include "transcription/TranscriptionFormatting.h"
#include "transcription/VocabularyCorrecting.h"

namespace sonavocab {
class SonavocabManager;
}

namespace sonavra {

class VocabularyCorrector : public VocabularyCorrecting
{
public:
    // The process-wide manager by default; the realtime transcriber keeps a vocabulary of its own.
    explicit VocabularyCorrector(sonavocab::SonavocabManager *manager = nullptr);
    ~VocabularyCorrector() override;

    QCoro::Task<std::shared_ptr<DecodedAudio>> decodeAudio(Samples audio, TranscriptionConfig config) override;
    QCoro::Task<std::optional<Corrected>> correctAgainstDecoded(std::shared_ptr<DecodedAudio> decoded, QString text,
                                                                QList<RecordingSegment> segments,
                                                                TranscriptionConfig config) override;
    // Without decoded audio there is nothing to correct against: the caller uses the text path.
    QCoro::Task<std::optional<Corrected>> correctAgainstAudio(QString text, QList<RecordingSegment> segments,
                                                              Samples audio, QStringList vocabulary) override;
    QCoro::Task<Corrected> applyVocabulary(QString text, QList<RecordingSegment> segments,
                                           QStringList vocabulary) override;

private:
    sonavocab::SonavocabManager *m_manager;
    std::unique_ptr<sonavocab::SonavocabManager> m_own;
};

// The model manager's handle on the vocabulary bundle: removing it unloads the engine and deletes
// the vocabulary folder.
class VocabularyBundleService : public VocabularyBundle
{
public:
    QCoro::Task<void> removeBundle() override;
};

class TranscriptFormatter : public TranscriptionFormatting
{
public:
    QCoro::Task<QString> format(QString text, QString language) override;
};

} // namespace sonavra
