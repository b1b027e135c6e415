#pragma once
// The audio side's one entry point: built from an installed bundle, it warms its models, decodes a
// take into phoneme tokens and prepares the user's words into a vocabulary that corrects the
// take's transcript against that audio. Operations run one at a time (callers are off the main
// thread); prepared vocabularies and decoded audio are plain values.

#include "Sonavocab/AcousticModel.h"
#include "Sonavocab/AudioVocabulary.h"
#include "Sonavocab/ForcedAligner.h"
#include "Sonavocab/G2PModel.h"
#include "Sonavocab/PhonotacticLanguageID.h"
#include "Sonavocab/Vocabulary.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace sonavocab {

struct DecodedAudio
{
    TokenStream stream;
    bool isEmpty() const { return stream.ids.empty(); }
};

struct Correction
{
    struct Swap
    {
        QString original;
        QString keyword;
        double startSeconds = 0;
        double endSeconds = 0;
        float score = -1.0f;

        bool operator==(const Swap&) const = default;
    };
    QString text;
    QList<TranscriptSegment> segments;
    QList<Swap> swaps;
    QList<QPair<QString, QString>> textSwaps;
};

struct PreparedVocabulary
{
    struct Status
    {
        enum class Kind { unsupportedLanguage, cacheIncomplete, ready, emptyVocabulary, g2pUnavailable };
        Kind kind = Kind::emptyVocabulary;
        QString languageKey; // unsupportedLanguage
        int cached = 0;      // cacheIncomplete
        int total = 0;

        bool operator==(const Status&) const = default;
        bool isRetryable() const { return kind == Kind::cacheIncomplete && cached > 0; }
    };

    std::shared_ptr<const AudioVocabulary> audioVocab;
    std::shared_ptr<const Vocabulary> textVocab;
    std::shared_ptr<const ForcedAligner> aligner;
    QString languageKey;
    Status status;

    bool hasNeedles() const { return audioVocab != nullptr; }
    // Nothing without needles, without ids in the stream, or without words to time.
    std::optional<Correction> applyAudio(const DecodedAudio& audio, const QString& transcript,
                                         const std::optional<QList<TranscriptSegment>>& segments) const;
};

class SonavocabAudioEngine
{
public:
    class LoadError : public std::runtime_error
    {
    public:
        explicit LoadError(QString bundleDirectory);
        const QString& bundleDirectory() const { return bundleDirectory_; }

    private:
        QString bundleDirectory_;
    };

    // Throws LoadError (no acoustic model in the bundle), the runtime's error when it does not
    // load, or PhonemeVocab::LoadError. Every other missing piece degrades.
    SonavocabAudioEngine(const QString& bundleDirectory, const QString& cacheDirectory,
                         sonavra::ml::ComputeUnits computeUnits, bool allowsGPUFallback);

    static const QSet<QString>& supportedLanguages();
    static bool supportsLanguage(const QString& code);

    void warmUp();
    std::shared_ptr<const G2PModel> availableG2P();
    DecodedAudio decode(const std::vector<float>& samples);
    std::optional<PhonotacticLanguageID::Guess> detectLanguage(const std::vector<float>& samples,
                                                               const std::optional<QSet<QString>>& supported,
                                                               const std::optional<QSet<QString>>& biased,
                                                               float minEnergy);
    QList<AlignedWord> align(const DecodedAudio& audio, const QString& transcript, const QString& language);
    PreparedVocabulary prepare(const QStringList& vocabulary, const QString& languageId,
                               const QSet<QString>& commonWords);
    void fillPronunciationCache(const QStringList& words, const QString& languageKey);

    bool isWarm() const { return isWarm_; }
    bool hasCosts() const { return costs_.has_value(); }
    bool hasLanguageID() const { return languageID_ != nullptr; }
    const QString& ipaCachePath() const { return ipaCacheURL_; }
    static QString ipaCacheKey(const QString& languageKey, const QString& word);

private:
    std::shared_ptr<const G2PModel> probe(const std::shared_ptr<const G2PModel>& model) const;

    std::recursive_mutex lock_;
    std::shared_ptr<const CoreMLWav2Vec2Model> model_;
    std::shared_ptr<const G2PModel> g2p_;
    QString bundleDirectory_;
    sonavra::ml::ComputeUnits computeUnits_;
    bool allowsGPUFallback_;
    std::optional<SubstitutionCosts> costs_;
    std::shared_ptr<const ForcedAligner> aligner_;
    std::shared_ptr<const PhonotacticLanguageID> languageID_;
    QString ipaCacheURL_;
    QHash<QString, QString> ipaCache_;
    bool ipaCacheLoaded_ = false;
    bool isWarm_ = false;
    std::optional<bool> g2pProducesOutput_;
};

} // namespace sonavocab
