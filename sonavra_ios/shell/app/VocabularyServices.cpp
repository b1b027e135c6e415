/*
 * Moves the vocabulary engine's blocking work off the caller's thread: each job is a lambda run on
 * the global thread pool, and the coroutine awaits its result. Audio correction takes two calls:
 * decodeAudio returns an opaque handle, which correctAgainstDecoded needs back together with the
 * transcript. applyVocabulary is the text-only path and needs no handle. The corrector's jobs
 * capture the manager as a plain pointer, so the manager has to outlive any job still running.
 */
#include "shell/app/VocabularyServices.h"

#include "Sonavocab/SonavocabManager.h"
#include "Sonavocab/TranscriptionFormatter.h"
#include "foundation/Log.h"
#include "foundation/async/RunOn.h"

#include <QThreadPool>

namespace sonavra {

// A manager passed in is only borrowed; with null the corrector creates one and owns it through
// m_own. m_manager is the pointer the methods use in both cases.
VocabularyCorrector::VocabularyCorrector(sonavocab::SonavocabManager *manager)
{
    if (!manager) {
        m_own = std::make_unique<sonavocab::SonavocabManager>();
        manager = m_own.get();
    }
    m_manager = manager;
}

// Defined here because the header only forward-declares SonavocabManager, and destroying the
// unique_ptr needs the complete type.
VocabularyCorrector::~VocabularyCorrector() = default;

namespace {

// Carries the engine's own audio type behind the interface's opaque handle, so callers can hold it
// without knowing the engine.
struct Decoded : VocabularyCorrecting::DecodedAudio
{
    sonavocab::DecodedAudio audio;
};

} // namespace

// Yields a null handle when there are no words to listen for or the manager decodes nothing;
// correctAgainstDecoded accepts that null and answers with nullopt.
QCoro::Task<std::shared_ptr<VocabularyCorrecting::DecodedAudio>> VocabularyCorrector::decodeAudio(
    Samples audio, TranscriptionConfig config)
{
    if (config.vocabulary.isEmpty())
        co_return std::shared_ptr<VocabularyCorrecting::DecodedAudio>();
    // The samples and the configuration are moved into the job, so the pool thread works on data
    // the job itself owns.
    auto work = [manager = m_manager, audio = std::move(audio),
                 config = std::move(config)]() -> std::shared_ptr<VocabularyCorrecting::DecodedAudio> {
        std::optional<sonavocab::DecodedAudio> decoded = manager->decodeAudio(audio, config.language, config.vocabulary,
                                                                              config.allowsFullCompute);
        if (!decoded)
            return nullptr;
        auto handle = std::make_shared<Decoded>();
        handle->audio = std::move(*decoded);
        return handle;
    };
    std::shared_ptr<VocabularyCorrecting::DecodedAudio> decoded = co_await runOn(QThreadPool::globalInstance(),
                                                                                 std::move(work));
    co_return decoded;
}

QCoro::Task<std::optional<VocabularyCorrecting::Corrected>> VocabularyCorrector::correctAgainstDecoded(
    std::shared_ptr<DecodedAudio> decoded, QString text, QList<RecordingSegment> segments, TranscriptionConfig config)
{
    // The cast gives null both for a null handle and for one of another implementation, so either
    // ends without a correction.
    auto *audio = dynamic_cast<Decoded *>(decoded.get());
    if (!audio)
        co_return std::nullopt;
    Q_UNUSED(segments);
    // audio points into the object decoded owns; capturing the shared_ptr beside it keeps that
    // object alive until the job is done.
    auto work = [manager = m_manager, decoded, audio, text = std::move(text),
                 config = std::move(config)]() -> std::optional<Corrected> {
        // The order matters: the vocabulary is prepared against a loaded engine, and only a
        // prepared vocabulary can be applied to the audio. A step that yields nothing ends the job
        // with nullopt.
        const std::shared_ptr<sonavocab::SonavocabAudioEngine> engine = manager->loadEngine();
        if (!engine)
            return std::nullopt;
        const std::optional<sonavocab::PreparedVocabulary> prepared = manager->prepareVocabulary(
            engine, config.vocabulary, config.language);
        if (!prepared)
            return std::nullopt;
        // The engine times the transcript's words itself.
        const std::optional<sonavocab::Correction> correction = prepared->applyAudio(audio->audio, text, std::nullopt);
        if (!correction)
            return std::nullopt;
        return Corrected{correction->text, sonavocab::SonavocabManager::recordingSegments(correction->segments)};
    };
    std::optional<Corrected> corrected = co_await runOn(QThreadPool::globalInstance(), std::move(work));
    co_return corrected;
}

QCoro::Task<std::optional<VocabularyCorrecting::Corrected>> VocabularyCorrector::correctAgainstAudio(
    QString, QList<RecordingSegment>, Samples, QStringList)
{
    co_return std::nullopt;
}

// Unlike the audio corrections this one has no "nothing" result: with an empty vocabulary the text
// and segments come back unchanged, without a trip to the pool.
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

QCoro::Task<void> VocabularyBundleService::removeBundle()
{
    // Works on the process-wide manager. An incomplete removal only reaches the log; the awaiting
    // caller sees the task finish either way.
    auto work = [] {
        if (!sonavocab::SonavocabManager::shared().removeInstalledBundle())
            Log::info(QStringLiteral("The vocabulary folder could not be removed completely"));
    };
    co_await runOn(QThreadPool::globalInstance(), std::move(work));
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
