#pragma once
// The audio side of one prepared vocabulary: the terms as phoneme needles for one acoustic model,
// and the run that takes one transcript through classification, spotting, fusion and a last
// text pass.

#include "Sonavocab/AcousticModel.h"
#include "Sonavocab/KeywordSpotter.h"
#include "Sonavocab/Vocabulary.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace sonavocab {

class AudioVocabulary
{
public:
    struct Result
    {
        QString text;
        QList<TranscriptSegment> segments;
        QList<KeywordHit> hits;
        QList<TranscriptFusion::Swap> swaps;
        QList<NearMiss> nearMisses;
        QList<QPair<QString, QString>> textSwaps;
        QList<QPair<QString, double>> phaseTimings; // classify, spot, fuse, textpass (ms)
    };

    // entries: (term, its pronunciations joined with "|"). A term none of whose pronunciations
    // encodes to a phoneme id has no needle.
    AudioVocabulary(std::shared_ptr<const CoreMLWav2Vec2Model> model, const QList<QPair<QString, QString>>& entries,
                    KeywordSpotterConfig config, std::optional<SubstitutionCosts> costs);

    const std::vector<KeywordSpotter::Needle>& needles() const { return needles_; }
    const KeywordSpotterConfig& config() const { return config_; }

    Result run(const TokenStream& stream, const QString& transcript, const QList<TranscriptSegment>& segments,
               const QString& language, const Vocabulary* textVocabulary, int textThreshold) const;

private:
    std::shared_ptr<const CoreMLWav2Vec2Model> model_;
    KeywordSpotterConfig config_;
    std::vector<KeywordSpotter::Needle> needles_;
    std::optional<SubstitutionCosts> costs_;
    QSet<int64_t> separators_;
};

} // namespace sonavocab
