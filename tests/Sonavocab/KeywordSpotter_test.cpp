// The keyword spotter on hand-made phoneme streams.
#include "Sonavocab/KeywordSpotter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace sonavocab;
using namespace sonavocab::KeywordSpotter;
using E = WordEligibility;

namespace {

// "kubernetes" as phoneme ids 10…17, one every 0.08 s from 1.0 s; filler ids 30… around it.
TokenStream stream()
{
    // Filler runs from 0 to 0.8 s and the term's eight ids from 1.0 to 1.56 s. The loop leaves t
    // at 1.64, so the filler after it starts at 1.84 and the last token is at 2.24.
    TokenStream s;
    double t = 0;
    for (int64_t id : {30, 31, 32, 33, 34}) {
        s.ids.push_back(id);
        s.times.push_back(t);
        t += 0.2;
    }
    t = 1.0;
    for (int64_t id = 10; id <= 17; ++id) {
        s.ids.push_back(id);
        s.times.push_back(t);
        t += 0.08;
    }
    for (int64_t id : {35, 36, 37}) {
        t += 0.2;
        s.ids.push_back(id);
        s.times.push_back(t);
    }
    return s;
}

// The ids of "Kubernetes" are exactly those in the stream, while 40 and 41 do not occur there, so
// "Zoë" cannot be found by sound.
const std::vector<Needle> needles{
    {"Kubernetes", {10, 11, 12, 13, 14, 15, 16, 17}, {10, 11, 12, 13, 14, 15, 16, 17}},
    {"Zoë", {40, 41}, {40, 41}},
};

// " kubernetis" covers 1.0 to 1.64 s, the same stretch as the term's ids in the stream.
const QList<TranscriptSegment> words{
    {" We", 0.0f, 0.4f},
    {" run", 0.4f, 0.9f},
    {" kubernetis", 1.0f, 1.64f},
    {" daily.", 1.8f, 2.4f},
};

// Fixes the stream and the needles so that a test varies only the transcript, the classes, the
// configuration and the number of workers. The classes run parallel to the segments, one for each.
Result run(const QList<TranscriptSegment>& segments, const QList<E>& classes, KeywordSpotterConfig config = {},
           int workers = 0)
{
    return spot(stream(), segments, classes, needles, config, std::nullopt, {}, 0, {}, workers);
}

} // namespace

TEST(KeywordSpotter, SpotsAMisspeltTermInTheAudio)
{
    // Only the third word is marked as misspelt, and the ids under it equal the needle's, which
    // gives the full score of 1.
    const Result result = run(words, {E::protected_, E::protected_, E::misspelled, E::protected_});
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_EQ(result.hits[0].keyword, "Kubernetes");
    EXPECT_DOUBLE_EQ(result.hits[0].startSeconds, 1.0);
    EXPECT_FLOAT_EQ(result.hits[0].score, 1.0f);
    EXPECT_TRUE(result.nearMisses.isEmpty());
    // The same with one worker or many.
    for (int workers : {1, 2, 8}) {
        const Result again = run(words, {E::protected_, E::protected_, E::misspelled, E::protected_}, {}, workers);
        EXPECT_EQ(again.hits, result.hits) << workers;
    }
}

TEST(KeywordSpotter, NothingToDo)
{
    const QList<E> classes{E::protected_, E::protected_, E::misspelled, E::protected_};
    EXPECT_TRUE(spot({}, words, classes, needles, {}, std::nullopt, {}, 0, {}).hits.isEmpty());
    EXPECT_TRUE(spot(stream(), words, classes, {}, {}, std::nullopt, {}, 0, {}).hits.isEmpty());
    // The transcript already spells the term.
    QList<TranscriptSegment> spelled = words;
    // The class stays misspelled, so it is the spelling that stops the hit: without case, space
    // and punctuation the word equals the term.
    spelled[2].text = " Kubernetes!";
    EXPECT_TRUE(run(spelled, classes).hits.isEmpty());
    // A protected word is no candidate unless protected words are eligible.
    EXPECT_TRUE(run(words, {E::protected_, E::protected_, E::protected_, E::protected_}).hits.isEmpty());
}

TEST(KeywordSpotter, SpellingWithOtherDiacriticsIsAHitWithoutAudio)
{
    // The segment starts at 3.0 s, after the last token of the stream at 2.24 s, so the hit can
    // only come from the text. It takes the segment's own times and the score 1.
    const QList<TranscriptSegment> segments{{" Zoe", 3.0f, 3.5f}};
    const Result result = run(segments, {E::misspelled});
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_EQ(result.hits[0], (KeywordHit{"Zoë", 3.0, 3.5, 1.0f}));
}

TEST(KeywordSpotter, NearMissesOnlyWhenAsked)
{
    // A needle that is nowhere in the window fails presence; one half there fails the acoustic gate.
    const std::vector<Needle> half{{"Kubernetes", {10, 11, 12, 13, 50, 51, 52, 53}, {10, 11, 12, 13, 50, 51, 52, 53}}};
    // Just the misspelt word, whose stretch of the stream holds 10 to 13 but none of 50 to 53:
    // four of the needle's eight ids.
    const QList<TranscriptSegment> one{words[2]};
    KeywordSpotterConfig config;
    config.posteriorRescueMargin.reset();
    EXPECT_TRUE(spot(stream(), one, {E::misspelled}, half, config, std::nullopt, {}, 0, {}).nearMisses.isEmpty());
    config.emitNearMisses = true;
    config.nearMissSlack = 1.0f;
    const Result result = spot(stream(), one, {E::misspelled}, half, config, std::nullopt, {}, 0, {});
    EXPECT_TRUE(result.hits.isEmpty());
    ASSERT_EQ(result.nearMisses.size(), 1);
    EXPECT_EQ(result.nearMisses[0].failedGate, NearMiss::FailedGate::acoustic);
    // The word is reported without the leading space that its segment carries.
    EXPECT_EQ(result.nearMisses[0].original, "kubernetis");
    EXPECT_EQ(NearMiss::rawValue(NearMiss::FailedGate::writtenNull), "writtenNull");
    EXPECT_EQ(NearMiss::fromRawValue("posterior"), NearMiss::FailedGate::posterior);
    EXPECT_FALSE(NearMiss::fromRawValue("other"));
}

TEST(KeywordSpotter, CandidateSpans)
{
    const QList<TranscriptSegment> segments{
        {" Hello.", 0, 1},       {" Kuber", 1, 2},        {" netes", 2, 3},
        {" abcdefghijkl", 3, 4}, {" mnopqrstuvwx", 4, 5}, {" y", 5, 6},
    };
    // A run may begin or end with a protected word as long as another word in it is eligible: "
    // netes abcdefghijkl" is listed, but " mnopqrstuvwx y", with both words protected, is not.
    const QList<E> classes{E::misspelled, E::misspelled, E::protected_, E::misspelled, E::protected_, E::protected_};
    const QList<CandidateSpan> spans = candidateSpans(segments, classes, {});
    QStringList texts;
    for (const CandidateSpan& span : spans)
        texts << span.span.text;
    // Singles first, then runs by start and length; no run joins "Hello." with what follows; 24
    // spelled characters are still a run, 25 are not; never four words.
    EXPECT_EQ(texts, (QStringList{" Hello.", " Kuber", " abcdefghijkl", " Kuber netes", " Kuber netes abcdefghijkl",
                                  " netes abcdefghijkl", " abcdefghijkl mnopqrstuvwx"}));
    EXPECT_FALSE(spans[3].strict);
    EXPECT_FALSE(spans[1].protected_);

    KeywordSpotterConfig config;
    config.protectedEligibility = true;
    config.properNounEligibility = false;
    // With protected words allowed and proper nouns not, only " the" is left. " London" is no
    // candidate by itself and does not form a run with " the" either.
    const QList<CandidateSpan> all = candidateSpans({{" the", 0, 1}, {" London", 1, 2}}, {E::protected_, E::properNoun},
                                                    config);
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all[0].protected_);
    EXPECT_TRUE(all[0].strict);
}

TEST(KeywordSpotter, PrunesAndDropsHits)
{
    // The second hit lies inside the first. At 0.89 against 0.90 the tighter one replaces the
    // wider; at 0.85 the gap of 0.05 is too large and both stay.
    const QList<KeywordHit> nested{{"Kubernetes", 3.0, 4.0, 0.90f}, {"Kubernetes", 3.2, 3.8, 0.89f}};
    EXPECT_EQ(pruneContainedHits(nested), (QList<KeywordHit>{nested[1]}));
    const QList<KeywordHit> weaker{{"Kubernetes", 3.0, 4.0, 0.90f}, {"Kubernetes", 3.2, 3.8, 0.85f}};
    EXPECT_EQ(pruneContainedHits(weaker), weaker);

    const QList<TranscriptSegment> segments{{" We", 0, 1}, {" Kubernetes", 1, 2}, {" run", 2, 3}, {" new york", 5, 6}};
    // The first hit overlaps the segment that already spells it and is dropped. The third begins
    // 0.5 s after " new york" ends and is dropped too, while the fourth, 3 s after it, stays.
    // "run" is kept although the transcript has the word at the same time.
    const QList<KeywordHit> hits{{"Kubernetes", 1.5, 2.5, 0.9f},
                                 {"run", 2.0, 3.0, 0.9f},
                                 {"New York", 6.5, 7.0, 0.9f},
                                 {"New York", 9.0, 9.5, 0.9f}};
    EXPECT_EQ(dropHitsAlreadyInTranscript(hits, segments), (QList<KeywordHit>{hits[1], hits[3]}));
    // Segments that only touch the range count as well: " We" ends at 1 and " run" starts at 2,
    // yet both are in the text, while " new york" at 5 is not.
    EXPECT_EQ(spelledTextInRange(1, 2, segments), "wekubernetesrun");
}

TEST(BestPath, AgreesWithEveryPathOnTinyInputs)
{
    // Every label sequence of length 0…2 over ids {1, 2} against random frames of 3 ids: the
    // Viterbi score is the best sum over all frame paths that collapse to the labels.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-4.0f, 0.0f);
    const int64_t V = 3, blank = 0;
    for (int trial = 0; trial < 20; ++trial) {
        // Cycles through 1 to 5 frames. With 3 ids there are at most 3^5 = 243 paths, few enough
        // to try them all.
        const int64_t T = 1 + trial % 5;
        std::vector<float> values(static_cast<size_t>(T * V));
        for (float& v : values)
            v = uniform(random);
        const FramePosteriors frames = FramePosteriors::fromFloats(values, V, 0.02);
        // The doubled labels need a blank between them and so at least three frames, {1, 2} needs
        // two. With fewer frames no path fits and the best sum stays at minus infinity.
        const std::vector<std::vector<int64_t>> labelSets{{}, {1}, {2}, {1, 2}, {2, 2}, {1, 1}};
        for (const auto& labels : labelSets) {
            float best = -std::numeric_limits<float>::infinity();
            std::vector<int64_t> path(static_cast<size_t>(T));
            // Walks every assignment of ids to frames depth first, carrying the sum so far. It is
            // a std::function because the lambda has to call itself by name.
            std::function<void(int64_t, float)> walk = [&](int64_t f, float sum) {
                if (f == T) {
                    std::vector<int64_t> collapsed;
                    // Collapses a path by keeping an id only if it is not blank and differs from
                    // the frame before: 1 1 0 1 gives {1, 1}, while 1 1 1 gives {1}.
                    for (int64_t i = 0; i < T; ++i)
                        if (path[size_t(i)] != blank && (i == 0 || path[size_t(i)] != path[size_t(i - 1)]))
                            collapsed.push_back(path[size_t(i)]);
                    if (collapsed == labels)
                        best = std::max(best, sum);
                    return;
                }
                for (int64_t id = 0; id < V; ++id) {
                    path[size_t(f)] = id;
                    walk(f + 1, sum + frames.at(f, id));
                }
            };
            walk(0, 0);
            const float viterbi = bestPathLogProb(labels, frames, 0, T, blank);
            // Infinity is checked apart because the difference of two equal infinities is not a
            // number, and the comparison within a tolerance would fail on it.
            if (std::isinf(best))
                EXPECT_TRUE(std::isinf(viterbi) && viterbi < 0) << trial;
            else
                EXPECT_NEAR(viterbi, best, 1e-4) << trial << " labels " << labels.size();
        }
    }
}

TEST(SpelledForm, LettersMarksAndDigits)
{
    // Case, spaces and punctuation go, while digits and diacritics stay. So "Zoë" and "Zoe" have
    // different spelled forms, and treating them as one term takes more than comparing these.
    EXPECT_EQ(spelledForm("Hello, World!"), "helloworld");
    EXPECT_EQ(spelledForm("Zoë"), "zoë");
    EXPECT_EQ(spelledForm("R2-D2"), "r2d2");
}
