#include "shell/app/VocabularyServices.h"

#include "Sonavocab/SonavocabManager.h"
#include "Sonavocab/TranscriptionFormatter.h"
#include "foundation/OffThread.h"

#include <QThreadPool>

namespace sonavra {

VocabularyCorrector::VocabularyCorrector(sonavocab::SonavocabManager *manager)
{
    if (!manager) {
        m_own = std::make_unique<sonavocab::SonavocabManager>();
        manager = m_own.get();
    }
    m_manager = manager;
}

VocabularyCorrector::~VocabularyCorrector() = default;

QCoro::Task<std::optional<VocabularyCorrecting::Corrected>>
VocabularyCorrector::correctAgainstAudio(QString, QList<RecordingSegment>, Samples, QStringList)
{
    co_return std::nullopt;
}

QCoro::Task<VocabularyCorrecting::Corrected> VocabularyCorrector::applyVocabulary(QString text,
                                                                                  QList<RecordingSegment> segments,
                                                                                  QStringList vocabulary)
{
    if (vocabulary.isEmpty())
        co_return Corrected{std::move(text), std::move(segments)};
    // Building the vocabulary of a long word list takes a moment: off the caller's thread.
    auto work = [manager = m_manager, text = std::move(text), segments = std::move(segments),
                 vocabulary = std::move(vocabulary)] {
        sonavocab::SonavocabManager::Corrected corrected = manager->applyVocabulary(text, segments, vocabulary);
        return Corrected{std::move(corrected.text), std::move(corrected.segments)};
    };
    Corrected corrected = co_await runOn(QThreadPool::globalInstance(), std::move(work));
    co_return corrected;
}

QCoro::Task<QString> TranscriptFormatter::format(QString text, QString language)
{
    auto work = [text = std::move(text), language = std::move(language)] {
        return sonavocab::TranscriptionFormatter::format(text, language);
    };
    QString formatted = co_await runOn(QThreadPool::globalInstance(), std::move(work));
    co_return formatted;
}

} // namespace sonavra
