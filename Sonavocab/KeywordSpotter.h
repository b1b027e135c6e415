#pragma once
// Finds where the speaker said a vocabulary term that the transcript wrote otherwise: every
// candidate word (or run of two or three) is matched against the term needles in the stretch of
// the phoneme stream around its time, through text, presence, acoustic, written-word and
// posterior gates.

#include "Sonavocab/SpellChecking.h"
#include "Sonavocab/Streams.h"
#include "Sonavocab/SubstitutionCosts.h"
#include "Sonavocab/TranscriptFusion.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace sonavocab {

struct KeywordSpotterConfig
{
    float acousticThreshold = 0.72f;
    float textFloor = 0.58f;
    float textWeight = 0.15f;
    double marginSeconds = 0.35;
    float presenceFraction = 0.5f;
    int64_t weightedMinLength = 6;
    float writtenGapTolerance = 0.1f;
    float strongTextFloor = 0.7f;
    std::optional<float> posteriorMarginPerFrame = 1.0f;
    bool properNounEligibility = true;
    float properNounTextFloor = 0.66f;
    float properNounAcousticThreshold = 0.74f;
    float properNounPosteriorMargin = 0.6f;
    bool protectedEligibility = false;
    float protectedAcousticThreshold = 0.9f;
    float protectedTextFloor = 0.55f;
    float protectedLengthRatio = 1.4f;
    float protectedLengthRatioMin = 0.8f;
    QSet<QString> commonWords;
    float commonWordAcousticThreshold = 0.95f;
    bool emitNearMisses = false;
    float nearMissSlack = 0.12f;
    std::optional<float> posteriorRescueMargin = 0.4f;
    std::optional<float> floorRescueTextMin = 0.4f;
    float floorRescueAcousticThreshold = 0.9f;
    float floorRescuePosteriorMargin = 0.4f;
    int64_t floorRescueMinNeedle = 6;
};

struct NearMiss
{
    enum class FailedGate { acoustic, writtenNull, posterior, outscored };

    QString keyword;
    QString original;
    double startSeconds = 0;
    double endSeconds = 0;
    float textSimilarity = 0;
    float acousticSimilarity = 0;
    std::optional<float> posteriorDeficit;
    FailedGate failedGate = FailedGate::acoustic;

    static QString rawValue(FailedGate gate);
    static std::optional<FailedGate> fromRawValue(const QString& raw);
};

// Lower-cased and reduced to letters, marks and digits.
QString spelledForm(const QString& text);

// The Viterbi score of `labels` under CTC over frames [firstFrame, endFrame).
float bestPathLogProb(const std::vector<int64_t>& labels, const FramePosteriors& frames, int64_t firstFrame,
                      int64_t endFrame, int64_t blank);

namespace KeywordSpotter {

struct Needle
{
    QString keyword;
    std::vector<int64_t> ids;
    std::vector<int64_t> alignmentIDs;
};

struct CandidateSpan
{
    TranscriptSegment span;
    QString spelled;
    bool strict = false;
    bool protected_ = false;
};

struct Result
{
    QList<KeywordHit> hits;
    QList<NearMiss> nearMisses;
};

using WordEncoder = std::function<std::vector<int64_t>(const QString&)>;

QList<CandidateSpan> candidateSpans(const QList<TranscriptSegment>& segments, const QList<WordEligibility>& eligibility,
                                    const KeywordSpotterConfig& config);

// The whole spot phase, over up to one worker per processor (`workers` 0: the machine's count).
Result spot(const TokenStream& stream, const QList<TranscriptSegment>& segments,
            const QList<WordEligibility>& eligibility, const std::vector<Needle>& needles,
            const KeywordSpotterConfig& config, const std::optional<SubstitutionCosts>& costs,
            const QSet<int64_t>& separators, int64_t blankID, const WordEncoder& encodeWord, int workers = 0);

QList<KeywordHit> pruneContainedHits(const QList<KeywordHit>& hits);
QList<KeywordHit> dropHitsAlreadyInTranscript(const QList<KeywordHit>& hits, const QList<TranscriptSegment>& segments);
QString spelledTextInRange(float start, float end, const QList<TranscriptSegment>& segments);

} // namespace KeywordSpotter

} // namespace sonavocab
