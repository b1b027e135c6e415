/*
 * Looks for keywords that the transcript may have written differently, by comparing stretches of
 * one to three words with the recognised token stream. spot collects the candidate spans, splits
 * them into consecutive chunks and gives each chunk its own SpotterRun on the thread pool. A run
 * accepts a match that differs only in diacritics at once and sends the others through text,
 * acoustic and frame-level gates, which yield at most one hit and one near miss per candidate. The
 * joined hits are then pruned and checked against the transcript, and near misses that overlap a
 * remaining hit are removed.
 */
#include "Sonavocab/KeywordSpotter.h"

#include "Sonavocab/Characters.h"
#include "Sonavocab/StringSimilarity.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <unicode/translit.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace sonavocab {

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// Decomposes letters, removes the nonspacing marks and recomposes, so "café" becomes "cafe"; a
// letter without a decomposition, such as "ø", stays. Without the transliterator the text comes
// back unchanged, and the folded lookup then matches only equal spellings.
QString withoutDiacritics(const QString& text)
{
    thread_local const std::unique_ptr<icu::Transliterator> fold = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString(u"NFD; [:Mn:] Remove; NFC"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (!fold)
        return text;
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    fold->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

// Looks at the last character after trimming, so a comma does not count, nor does a full stop
// followed by a closing quote.
bool endsSentence(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && QStringLiteral(".?!;").contains(trimmed.back());
}

// Trimming comes first because segments may carry a leading space, which must not make a single
// word look like several.
bool hasInnerWhitespace(const QString& text)
{
    const QString trimmed = text.trimmed();
    return std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
}

// Halves away from zero.
int64_t roundHalfAway(double value)
{
    return int64_t(std::round(value));
}

// The state of one worker: it holds its own copies of the inputs, prepares the keyword spellings
// once, and collects hits and near misses over successive calls to consider. Since those calls
// change its members, a run must not be shared between threads.
class SpotterRun
{
public:
    SpotterRun(const TokenStream& stream, const std::vector<KeywordSpotter::Needle>& needles,
               const KeywordSpotterConfig& config, const std::optional<SubstitutionCosts>& costs,
               const QSet<int64_t>& separators, int64_t blankID, const KeywordSpotter::WordEncoder& encodeWord)
        : stream_(stream)
        , needles_(needles)
        , config_(config)
        , costs_(costs)
        , separators_(separators)
        , blankID_(blankID)
        , encodeWord_(encodeWord)
    {
        // Every candidate is compared with every needle: the keywords' spellings are worked out
        // once here, not once per candidate.
        QHash<QString, size_t> keywords;
        // needleKeywords_ and needleLengths_ get one entry per needle, while keywordSpellings_
        // gets one per distinct keyword. Needles for "alpha", "alpha" and "beta" give the indices
        // 0, 0 and 1.
        for (const auto& needle : needles_) {
            auto known = keywords.constFind(needle.keyword);
            if (known == keywords.cend()) {
                known = keywords.insert(needle.keyword, keywordCount_++);
                keywordSpellings_.push_back(spelledForm(needle.keyword));
            }
            needleKeywords_.push_back(*known);
            const QString& spelled = keywordSpellings_[*known];
            needleLengths_.push_back(characterCount(spelled));
            vocabSpellings_.insert(spelled);
            // If two keywords fold to the same text, the later one replaces the earlier.
            foldedVocab_.insert(withoutDiacritics(spelled), needle.keyword);
        }
        timesSorted_ = std::is_sorted(stream_.times.begin(), stream_.times.end());
    }

    QList<KeywordHit> hits;
    QList<NearMiss> nearMisses;

    // Takes the cheap decisions before any alignment. A candidate that already spells a keyword is
    // left alone; one that equals a keyword after folding, such as "cafe" for "café", becomes a
    // hit with score 1 without a look at the tokens.
    void consider(const KeywordSpotter::CandidateSpan& candidate)
    {
        if (candidate.spelled.isEmpty() || vocabSpellings_.contains(candidate.spelled))
            return;
        if (!foldedVocab_.isEmpty()) {
            const auto found = foldedVocab_.constFind(withoutDiacritics(candidate.spelled));
            if (found != foldedVocab_.cend() && spelledForm(*found) != candidate.spelled) {
                hits.append(KeywordHit{*found, double(candidate.span.start), double(candidate.span.end), 1.0f});
                return;
            }
        }
        const auto [window, windowStart] = tokenWindow(candidate.span.start, candidate.span.end);
        if (window.empty())
            return;
        scoreCandidate(candidate, window, windowStart);
    }

private:
    // Returns the ids around a time span and the stream index of the first one, which
    // posteriorDeficit needs to get back to token times. For a span from 2.0 to 2.5 with a margin
    // of 0.5, tokens at 1.0, 1.5, 3.0 and 3.5 give the middle two and index 1.
    std::pair<std::vector<int64_t>, int64_t> tokenWindow(float start, float end) const
    {
        const std::vector<double>& times = stream_.times;
        const double from = double(start) - config_.marginSeconds, to = double(end) + config_.marginSeconds;
        const size_t count = stream_.ids.size();
        size_t i = 0, j = 0;
        if (timesSorted_) {
            // The first token at or after `from` and the first after `to`; past the times, all ids.
            const auto firstAt = std::lower_bound(times.begin(), times.end(), from);
            const auto firstAfter = std::upper_bound(times.begin(), times.end(), to);
            i = firstAt == times.end() ? count : std::min(count, size_t(firstAt - times.begin()));
            j = firstAfter == times.end() ? count : std::min(count, size_t(firstAfter - times.begin()));
        } else {
            // Unsorted times rule out a binary search, so the first matching token in stream order
            // is taken. Ids without a time never match.
            while (i < count && !(i < times.size() && times[i] >= from))
                ++i;
            while (j < count && !(j < times.size() && times[j] > to))
                ++j;
        }
        // Keeps the range from running backwards; with j before i the window is empty.
        const size_t last = std::max(i, j);
        return {std::vector<int64_t>(stream_.ids.begin() + qsizetype(i), stream_.ids.begin() + qsizetype(last)),
                int64_t(i)};
    }

    // Measures how far the keyword's best path falls below the unconstrained best, averaged per
    // frame. With best -2 and path -6 over 4 frames the result is 1.0; 0 means the keyword fits as
    // well as anything could. Infinity stands for "cannot be measured" and fails any finite
    // margin.
    float posteriorDeficit(const std::vector<int64_t>& alignmentIDs, int64_t matchStart, int64_t matchEnd,
                           int64_t windowStart) const
    {
        if (!stream_.frames)
            return infinity;
        const FramePosteriors& frames = *stream_.frames;
        const double spf = frames.secondsPerFrame;
        // The match is half open and relative to the window: with windowStart 10, a match from 2
        // to 5 covers tokens 12 to 14.
        const int64_t p = windowStart + matchStart, q = windowStart + matchEnd - 1;
        const int64_t timeCount = int64_t(stream_.times.size());
        // Writing !(spf > 0) also turns away NaN, which a plain spf <= 0 would let through.
        if (!(spf > 0) || p < 0 || q < p || q >= timeCount || alignmentIDs.empty())
            return infinity;
        const int64_t F = frames.frameCount();
        // The range opens one frame before the first token and includes the frame of the token
        // after the match. At 0.08 seconds per frame, a start at 1.6 and a next token at 2.0 give
        // frames 19 to 25. After the last token it runs to the final frame.
        const int64_t first = std::max<int64_t>(roundHalfAway(stream_.times[size_t(p)] / spf) - 1, 0);
        const int64_t next = q + 1 < timeCount ? roundHalfAway(stream_.times[size_t(q + 1)] / spf) : F;
        const int64_t end = std::min(std::max(next + 1, first + 1), F);
        if (end == first || end < first)
            return infinity;
        double best = 0;
        for (int64_t f = first; f < end; ++f) {
            float m = -infinity;
            for (int64_t k = 0; k < frames.vocabSize; ++k)
                m = std::max(m, frames.at(f, k));
            best += double(m);
        }
        // If the frames are too few for the labels, the path is minus infinity and the deficit
        // comes out as infinity.
        const float path = bestPathLogProb(alignmentIDs, frames, first, end, blankID_);
        return float((best - double(path)) / double(end - first));
    }

    // An id counts as present if the window holds it or holds one whose substitution cost against
    // it is at most 39. The cost table is read with the needle's id as row and the window's id as
    // column.
    bool present(int64_t id, const QSet<int64_t>& windowSet) const
    {
        if (windowSet.contains(id))
            return true;
        if (!costs_)
            return false;
        const int64_t side = costs_->size;
        if (id < 0 || id >= side)
            return false;
        for (int64_t w : windowSet) {
            if (w >= 0 && w < side && costs_->matrix[size_t(id * side + w)] <= 39)
                return true;
        }
        return false;
    }

    // Runs every needle against one candidate and keeps the best that passes all gates. The
    // candidate's class sets the starting limits: A for the acoustic score, T for the text
    // similarity and M for the frame-level margin, where an absent M skips that check. strictGate
    // decides whether a finite margin may go unchecked when there are no frames.
    void scoreCandidate(const KeywordSpotter::CandidateSpan& candidate, const std::vector<int64_t>& window,
                        int64_t windowStart)
    {
        const bool common = config_.commonWords.contains(candidate.spelled);
        float A, T;
        std::optional<float> M;
        bool strictGate;
        if (!candidate.protected_ && !common && candidate.strict) {
            A = config_.properNounAcousticThreshold;
            T = config_.properNounTextFloor;
            // An unset general margin counts as infinity, so the stricter of the two applies.
            M = std::min(config_.properNounPosteriorMargin, config_.posteriorMarginPerFrame.value_or(infinity));
            strictGate = true;
        } else if (!candidate.protected_ && !common) {
            A = config_.acousticThreshold;
            T = config_.textFloor;
            M = config_.posteriorMarginPerFrame;
            strictGate = false;
        } else {
            // Common words land here even when they were classed as misspelled, and their own
            // threshold takes precedence over the protected one.
            A = common ? config_.commonWordAcousticThreshold : config_.protectedAcousticThreshold;
            T = config_.protectedTextFloor;
            M = config_.posteriorMarginPerFrame;
            strictGate = true;
        }
        const QSet<int64_t> windowSet(window.begin(), window.end());
        const std::vector<uint8_t>* matrix = costs_ ? &costs_->matrix : nullptr;
        const int64_t side = costs_ ? costs_->size : 0;

        // Scores how well the text as written fits the same window. It is the baseline a keyword
        // has to hold up against later; without an encoder or ids it is 0.
        const std::vector<int64_t> written = encodeWord_ ? encodeWord_(candidate.span.text) : std::vector<int64_t>{};
        const float W = written.empty() ? 0.0f
                                        : windowAlignment(written, window, matrix, side, separators_, buffer_).score;

        struct Best
        {
            QString keyword;
            float acoustic = 0;
            float ranking = 0;
        };
        std::optional<Best> best;
        std::optional<NearMiss> bestMiss;
        float bestMissScore = 0;
        // The text similarity of each keyword; several needles share one keyword.
        std::vector<float> textCache(keywordCount_, std::numeric_limits<float>::quiet_NaN());
        const qsizetype candidateLength = characterCount(candidate.spelled);

        auto recordMiss = [&](const QString& keyword, float t, float c, std::optional<float> deficit,
                              NearMiss::FailedGate gate) {
            // The distance is measured from the candidate's threshold A, even when a needle was
            // held to a stricter one. With A at 0.75 and a slack of 0.25, scores below 0.5 are not
            // recorded.
            if (!config_.emitNearMisses || c < A - config_.nearMissSlack)
                return;
            const float score = c + t * config_.textWeight;
            // Only the best miss is kept, and it must score above zero.
            if ((!bestMiss && score > 0) || (bestMiss && score > bestMissScore)) {
                bestMiss = NearMiss{keyword,
                                    candidate.span.text.trimmed(),
                                    double(candidate.span.start),
                                    double(candidate.span.end),
                                    t,
                                    c,
                                    deficit,
                                    gate};
                bestMissScore = score;
            }
        };

        for (size_t n = 0; n < needles_.size(); ++n) {
            const KeywordSpotter::Needle& needle = needles_[n];
            if (needle.ids.empty())
                continue;
            // Working copies for this needle, since the rescue below tightens the limits for one
            // needle and must not affect the next.
            float a = A;
            std::optional<float> m = M;
            bool s = strictGate;
            bool noRescue = common;

            float& t = textCache[needleKeywords_[n]];
            if (std::isnan(t))
                t = textSimilarity(keywordSpellings_[needleKeywords_[n]], candidate.spelled);

            // For a protected word both the similarity and the keyword's length must fit. With 8
            // characters and ratios of 0.5 and 1.5, only keywords of 4 to 12 characters go on.
            if (candidate.protected_) {
                const double keywordLength = double(needleLengths_[n]);
                if (!(t >= T) || candidateLength < 1 || keywordLength > config_.protectedLengthRatio * candidateLength
                    || keywordLength < config_.protectedLengthRatioMin * candidateLength)
                    continue;
                noRescue = true;
            } else if (t < T) {
                // A needle below the text floor may go on only if the rescue is configured, the
                // similarity reaches its minimum, the needle is long enough and the candidate is a
                // single word. In return it faces the stricter limits and cannot use the posterior
                // rescue.
                if (!config_.floorRescueTextMin || t < *config_.floorRescueTextMin
                    || int64_t(needle.ids.size()) < config_.floorRescueMinNeedle
                    || hasInnerWhitespace(candidate.span.text))
                    continue;
                a = std::max(config_.floorRescueAcousticThreshold, A);
                m = std::min(config_.floorRescuePosteriorMargin, M.value_or(infinity));
                s = true;
                noRescue = true;
            }

            // A cheap filter ahead of the alignment that ignores order: of 6 ids with a fraction
            // of 0.5, at least 3 must be present.
            const auto presentCount = std::count_if(needle.ids.begin(), needle.ids.end(),
                                                    [&](int64_t id) { return present(id, windowSet); });
            if (float(presentCount) < config_.presenceFraction * float(needle.ids.size()))
                continue;

            // Shorter needles are aligned without the cost table.
            const bool weighted = int64_t(needle.ids.size()) >= config_.weightedMinLength;
            const WindowFit fit = windowAlignment(needle.ids, window, weighted ? matrix : nullptr, weighted ? side : 0,
                                                  separators_, buffer_);
            float c = fit.score;

            if (c < a) {
                // A score below the threshold can still be saved by the frames, unless this needle
                // is barred from it. Without frames or a configured rescue margin it ends as an
                // acoustic miss.
                if (noRescue || !config_.posteriorRescueMargin || !stream_.frames) {
                    recordMiss(needle.keyword, t, c, std::nullopt, NearMiss::FailedGate::acoustic);
                    continue;
                }
                const float d = posteriorDeficit(needle.alignmentIDs, fit.start, fit.end, windowStart);
                if (d <= *config_.posteriorRescueMargin) {
                    // The deficit is turned into a score and only ever raises it: a deficit of
                    // 0.25 lifts 0.5 to 0.75. The new value also counts in the gates and the
                    // ranking below.
                    c = std::max(1.0f - d, c);
                } else {
                    recordMiss(needle.keyword, t, c, d, NearMiss::FailedGate::acoustic);
                    continue;
                }
            }
            // Rejects a keyword when the written text explains the sound clearly better. With W at
            // 0.9, c at 0.6 and a tolerance of 0.2 the gap of 0.3 fails, unless the spelling is
            // close enough to reach strongTextFloor.
            if (W - c > config_.writtenGapTolerance && t < config_.strongTextFloor) {
                recordMiss(needle.keyword, t, c, std::nullopt, NearMiss::FailedGate::writtenNull);
                continue;
            }
            if (m && std::isfinite(*m)) {
                // Without frames the margin cannot be checked: strict needles are refused and the
                // others pass.
                if (!stream_.frames) {
                    if (s)
                        continue;
                } else {
                    const float d = posteriorDeficit(needle.alignmentIDs, fit.start, fit.end, windowStart);
                    if (d > *m) {
                        recordMiss(needle.keyword, t, c, d, NearMiss::FailedGate::posterior);
                        continue;
                    }
                }
            }
            // The ranking adds weighted text similarity to the acoustic score, but the hit reports
            // only the acoustic part. On a tie the earlier needle stays.
            const float r = c + t * config_.textWeight;
            if ((!best && r > 0) || (best && r > best->ranking)) {
                // A needle that passed every gate and lost to the current best can still be kept
                // as an outscored near miss.
                best = Best{needle.keyword, c, r};
            } else if (config_.emitNearMisses && c >= A - config_.nearMissSlack
                       && ((!bestMiss && r > 0) || (bestMiss && r > bestMissScore))) {
                bestMiss = NearMiss{needle.keyword,
                                    candidate.span.text.trimmed(),
                                    double(candidate.span.start),
                                    double(candidate.span.end),
                                    t,
                                    c,
                                    std::nullopt,
                                    NearMiss::FailedGate::outscored};
                bestMissScore = r;
            }
        }
        if (best)
            hits.append(
                KeywordHit{best->keyword, double(candidate.span.start), double(candidate.span.end), best->acoustic});
        if (bestMiss)
            nearMisses.append(*bestMiss);
    }

    TokenStream stream_;
    std::vector<KeywordSpotter::Needle> needles_;
    KeywordSpotterConfig config_;
    std::optional<SubstitutionCosts> costs_;
    QSet<int64_t> separators_;
    int64_t blankID_;
    KeywordSpotter::WordEncoder encodeWord_;
    size_t keywordCount_ = 0;
    // Parallel to the indices stored in needleKeywords_ and to the entries of textCache.
    std::vector<QString> keywordSpellings_; // spelledForm of each distinct keyword
    std::vector<size_t> needleKeywords_;    // each needle's keyword in keywordSpellings_
    std::vector<qsizetype> needleLengths_;  // the characters of each needle's spelled keyword
    bool timesSorted_ = false;
    QSet<QString> vocabSpellings_;
    // From the folded spelling to the keyword as it was given, which is the form a hit reports.
    QHash<QString, QString> foldedVocab_;
    std::vector<int64_t> buffer_;
};

} // namespace

QString NearMiss::rawValue(FailedGate gate)
{
    switch (gate) {
    case FailedGate::acoustic:
        return QStringLiteral("acoustic");
    case FailedGate::writtenNull:
        return QStringLiteral("writtenNull");
    case FailedGate::posterior:
        return QStringLiteral("posterior");
    case FailedGate::outscored:
        return QStringLiteral("outscored");
    }
    return {};
}

// Compares against rawValue, so the two directions cannot drift apart. A new gate must be added to
// the list here, or its name would be written but not read back.
std::optional<NearMiss::FailedGate> NearMiss::fromRawValue(const QString& raw)
{
    for (FailedGate gate :
         {FailedGate::acoustic, FailedGate::writtenNull, FailedGate::posterior, FailedGate::outscored}) {
        if (rawValue(gate) == raw)
            return gate;
    }
    return std::nullopt;
}

// Lower-cases and keeps only letters, digits and marks, so " Don't 3x!" becomes "dont3x". As
// spaces vanish too, a keyword of several words can be compared with joined segments. Going
// through UCS-4 keeps characters outside the basic plane whole.
QString spelledForm(const QString& text)
{
    QString out;
    for (char32_t c : text.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Finds the best CTC path that spells the labels over the given frames. The labels are interleaved
// with blanks, so two labels make five states: blank, first, blank, second, blank. The result is
// minus infinity for an empty frame range or one too short to reach the end, such as one frame for
// two labels.
float bestPathLogProb(const std::vector<int64_t>& labels, const FramePosteriors& frames, int64_t firstFrame,
                      int64_t endFrame, int64_t blank)
{
    const size_t L = labels.size();
    const size_t states = 2 * L + 1;
    auto label = [&](size_t k) { return k % 2 == 0 ? blank : labels[k / 2]; };
    auto logProb = [&](int64_t frame, int64_t id) {
        // An id outside the vocabulary makes its state unreachable and avoids a read out of range.
        return id >= 0 && id < frames.vocabSize ? frames.at(frame, id) : -infinity;
    };
    if (firstFrame >= endFrame)
        return -infinity;
    std::vector<float> score(states, -infinity), next(states);
    // A path may begin with the leading blank or straight with the first label.
    score[0] = logProb(firstFrame, blank);
    if (states > 1)
        score[1] = logProb(firstFrame, label(1));
    for (int64_t f = firstFrame + 1; f < endFrame; ++f) {
        for (size_t k = 0; k < states; ++k) {
            float value = score[k];
            if (k >= 1)
                value = std::max(value, score[k - 1]);
            // The blank between two labels may be skipped only if they differ. Equal neighbours
            // need it, since without it the repeat would collapse into one label.
            if (k % 2 == 1 && k >= 3 && label(k) != blank && label(k) != label(k - 2))
                value = std::max(value, score[k - 2]);
            next[k] = value + logProb(f, label(k));
        }
        std::swap(score, next);
    }
    if (L == 0)
        return score[0];
    // A path may end on the last label or on the blank after it.
    return std::max(score[states - 1], score[states - 2]);
}

namespace KeywordSpotter {

// Lists the eligible single words first, then the spans of two and three words. A segment without
// an eligibility entry counts as protected.
QList<CandidateSpan> candidateSpans(const QList<TranscriptSegment>& segments, const QList<WordEligibility>& eligibility,
                                    const KeywordSpotterConfig& config)
{
    const qsizetype n = segments.size();
    auto cls = [&](qsizetype i) { return i < eligibility.size() ? eligibility[i] : WordEligibility::protected_; };
    QList<CandidateSpan> out;
    for (qsizetype i = 0; i < n; ++i) {
        const WordEligibility c = cls(i);
        const bool eligible = c == WordEligibility::misspelled
                              || (c == WordEligibility::properNoun && config.properNounEligibility)
                              || (c == WordEligibility::protected_ && config.protectedEligibility);
        if (eligible)
            out.append(CandidateSpan{segments[i], spelledForm(segments[i].text), c != WordEligibility::misspelled,
                                     c == WordEligibility::protected_});
    }
    // With 4 segments the spans are 0-1, 0-2, 1-2, 1-3 and 2-3.
    for (qsizetype s = 0; s + 2 <= n; ++s) {
        for (qsizetype length = 2; length <= 3 && s + length <= n; ++length) {
            // No span crosses a sentence end. Only the segment before the newest one needs
            // testing, as shorter lengths have covered the earlier ones, and a longer span would
            // cross the same end.
            if (endsSentence(segments[s + length - 2].text))
                break;
            bool anyMisspelled = false, anyTrigger = false;
            QString spelled, text;
            for (qsizetype w = s; w < s + length; ++w) {
                const WordEligibility c = cls(w);
                anyMisspelled |= c == WordEligibility::misspelled;
                anyTrigger |= c == WordEligibility::misspelled
                              || (c == WordEligibility::properNoun && config.properNounEligibility);
                spelled += spelledForm(segments[w].text);
                text += segments[w].text;
            }
            // At least one word must be misspelled or an enabled proper noun; protected words can
            // only come along, whatever protectedEligibility says.
            if (!anyTrigger || characterCount(spelled) > 24)
                continue;
            out.append(CandidateSpan{TranscriptSegment{text, segments[s].start, segments[s + length - 1].end}, spelled,
                                     !anyMisspelled, false});
        }
    }
    return out;
}

// Drops a hit when a shorter one inside it scores at most 0.02 lower. A hit from 1.0 to 2.0 with
// 0.80 gives way to one from 1.2 to 1.6 with 0.79, but not to one with 0.70. Requiring a shorter
// span keeps two hits on the same span from removing each other.
QList<KeywordHit> pruneContainedHits(const QList<KeywordHit>& hits)
{
    QList<KeywordHit> kept;
    for (qsizetype h = 0; h < hits.size(); ++h) {
        const KeywordHit& H = hits[h];
        bool contains = false;
        for (qsizetype j = 0; j < hits.size() && !contains; ++j) {
            if (j == h)
                continue;
            const KeywordHit& J = hits[j];
            contains = H.startSeconds <= J.startSeconds && J.endSeconds <= H.endSeconds
                       && (J.endSeconds - J.startSeconds) < (H.endSeconds - H.startSeconds)
                       && J.score >= H.score - 0.02f;
        }
        if (!contains)
            kept.append(H);
    }
    return kept;
}

// Segments that merely touch the range count as well. The pieces are joined without spaces, so a
// match can run across word borders.
QString spelledTextInRange(float start, float end, const QList<TranscriptSegment>& segments)
{
    QString out;
    for (const TranscriptSegment& segment : segments) {
        if (segment.start <= end && segment.end >= start)
            out += spelledForm(segment.text);
    }
    return out;
}

QList<KeywordHit> dropHitsAlreadyInTranscript(const QList<KeywordHit>& hits, const QList<TranscriptSegment>& segments)
{
    QList<KeywordHit> kept;
    for (const KeywordHit& hit : hits) {
        const QString k = spelledForm(hit.keyword);
        const bool multiWord = std::any_of(hit.keyword.begin(), hit.keyword.end(), [](QChar c) { return c.isSpace(); });
        bool drop;
        // Single-word keywords of up to 5 characters are never dropped, since a short spelling
        // easily occurs inside another word, as "art" does in "start". A keyword of several words
        // is searched within 2 seconds on either side of the hit's start, whatever its length.
        if (!multiWord)
            drop = characterCount(k) > 5
                   && spelledTextInRange(float(hit.startSeconds), float(hit.endSeconds), segments).contains(k);
        else
            drop = spelledTextInRange(float(hit.startSeconds) - 2.0f, float(hit.startSeconds) + 2.0f, segments)
                       .contains(k);
        if (!drop)
            kept.append(hit);
    }
    return kept;
}

Result spot(const TokenStream& stream, const QList<TranscriptSegment>& segments,
            const QList<WordEligibility>& eligibility, const std::vector<Needle>& needles,
            const KeywordSpotterConfig& config, const std::optional<SubstitutionCosts>& costs,
            const QSet<int64_t>& separators, int64_t blankID, const WordEncoder& encodeWord, int workers)
{
    if (stream.ids.empty() || needles.empty())
        return {};
    const QList<CandidateSpan> candidates = candidateSpans(segments, eligibility, config);
    const int processors = workers > 0 ? workers : std::max(QThread::idealThreadCount(), 1);
    const int count = std::max(1, std::min<int>(processors, int(candidates.size())));
    // Rounded up so that all candidates are covered: 10 candidates for 4 workers give chunks of 3,
    // 3, 3 and 1. With 5 candidates the chunk is 2 and the fourth worker finds nothing to do.
    const qsizetype chunk = (candidates.size() + count - 1) / count;
    std::vector<Result> table(static_cast<size_t>(count));
    std::vector<int> indices(static_cast<size_t>(count));
    for (int w = 0; w < count; ++w)
        indices[size_t(w)] = w;
    auto work = [&](int w) {
        const qsizetype from = qsizetype(w) * chunk, to = std::min<qsizetype>(candidates.size(), from + chunk);
        if (from >= to)
            return;
        // Each worker builds its own run and writes only its own slot, so no lock is needed.
        // encodeWord can be called from several threads at once and must allow that.
        SpotterRun run(stream, needles, config, costs, separators, blankID, encodeWord);
        for (qsizetype c = from; c < to; ++c)
            run.consider(candidates[c]);
        table[size_t(w)] = Result{run.hits, run.nearMisses};
    };
    // Blocks until all workers are done, which keeps the locals captured by reference alive.
    QtConcurrent::blockingMap(QThreadPool::globalInstance(), indices, work);

    Result joined;
    // Joining by slot restores the candidate order, whichever worker finished first.
    for (const Result& slot : table) {
        joined.hits.append(slot.hits);
        joined.nearMisses.append(slot.nearMisses);
    }
    // Near misses are filtered only after this, so a hit dropped here no longer hides the near
    // misses around it.
    joined.hits = dropHitsAlreadyInTranscript(pruneContainedHits(joined.hits), segments);
    joined.nearMisses.removeIf([&](const NearMiss& miss) {
        return std::any_of(joined.hits.begin(), joined.hits.end(), [&](const KeywordHit& hit) {
            return miss.startSeconds < hit.endSeconds && hit.startSeconds < miss.endSeconds;
        });
    });
    std::stable_sort(joined.nearMisses.begin(), joined.nearMisses.end(),
                     [](const NearMiss& a, const NearMiss& b) { return a.startSeconds < b.startSeconds; });
    return joined;
}

} // namespace KeywordSpotter

} // namespace sonavocab
