/*
 * Finds a vocabulary's terms in a transcript by their sound and writes them into its text. The
 * constructor turns each pronunciation into a phoneme needle once; run then classifies the words,
 * spots needles in the token stream, fuses the hits into the transcript and finishes with an
 * optional text pass. Each phase feeds the next, and each is timed separately.
 */
#include "Sonavocab/AudioVocabulary.h"

#include "Sonavocab/SpellChecking.h"

#include <QElapsedTimer>

namespace sonavocab {

AudioVocabulary::AudioVocabulary(std::shared_ptr<const CoreMLWav2Vec2Model> model,
                                 const QList<QPair<QString, QString>>& entries, KeywordSpotterConfig config,
                                 std::optional<SubstitutionCosts> costs)
    : model_(std::move(model)), config_(std::move(config)), costs_(std::move(costs))
{
    for (const auto& [term, pronunciations] : entries) {
        // Each pronunciation gets its own needle under the same term, so a match on one of them is
        // enough. Without a model nothing encodes and the list stays empty.
        for (const QString& piece : pronunciations.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const std::vector<int64_t> ids = model_ ? model_->phonemeVocab().encode(piece) : std::vector<int64_t>{};
            if (!ids.empty())
                needles_.push_back(KeywordSpotter::Needle{term, ids, ids});
        }
    }
}

AudioVocabulary::Result AudioVocabulary::run(const TokenStream& stream, const QString& transcript,
                                             const QList<TranscriptSegment>& segments, const QString& language,
                                             const Vocabulary* textVocabulary, int textThreshold) const
{
    Result result;
    QElapsedTimer clock;
    // Reads the time since the latest clock.start(), so every phase must restart the clock first
    // or its figure would include the one before.
    auto lap = [&](const char* phase) {
        result.phaseTimings.append({QString::fromLatin1(phase), double(clock.nsecsElapsed()) / 1e6});
    };

    clock.start();
    QStringList words;
    for (const TranscriptSegment& segment : segments)
        words.append(segment.text);
    const QList<WordEligibility> classes = SpellChecking::eligibility(words, language);
    lap("classify");

    clock.start();
    // With no tokens or no needles the hits stay empty, but fusion and the text pass still run and
    // the phase is still timed.
    if (!stream.ids.empty() && !needles_.empty()) {
        // The written-word gate is off: transcript words are not encoded to phonemes.
        const KeywordSpotter::Result spotted = KeywordSpotter::spot(
            stream, segments, classes, needles_, config_, costs_, separators_, model_ ? model_->padID() : 0,
            [](const QString&) { return std::vector<int64_t>{}; });
        result.hits = spotted.hits;
        result.nearMisses = spotted.nearMisses;
    }
    lap("spot");

    clock.start();
    const TranscriptFusion::Fused fused = TranscriptFusion::fuse(transcript, segments, result.hits);
    result.segments = fused.segments;
    result.swaps = fused.swaps;
    lap("fuse");

    clock.start();
    if (textVocabulary) {
        // This pass works on the fused text alone. result.segments is already set and does not
        // receive its swaps, so the two can differ.
        const Vocabulary::Logged logged = textVocabulary->applyLogged(fused.text, textThreshold);
        result.text = logged.text;
        result.textSwaps = logged.swaps;
    } else {
        result.text = fused.text;
    }
    lap("textpass");
    return result;
}

} // namespace sonavocab
