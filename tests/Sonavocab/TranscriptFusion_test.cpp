// Spotted vocabulary words written into the timed transcript.
#include "Sonavocab/TranscriptFusion.h"

#include <gtest/gtest.h>

using namespace sonavocab;
using namespace sonavocab::TranscriptFusion;

namespace {

const QList<TranscriptSegment> words{
    {" We", 0.0f, 0.4f}, {" met", 0.4f, 0.8f}, {" cube", 0.8f, 1.2f}, {" earnest.", 1.2f, 1.6f}, {" Then", 5.0f, 5.4f},
};

QString joined(const QList<TranscriptSegment>& segments)
{
    QString out;
    for (const auto& s : segments)
        out += s.text;
    return out;
}

} // namespace

TEST(TranscriptFusion, HitSpanningTwoSegmentsKeepsTheFullStop)
{
    const Fused fused = fuse(joined(words), words, {{"Kubernetes", 0.85, 1.6, 0.9f}});
    EXPECT_EQ(fused.text, " We met Kubernetes. Then");
    ASSERT_EQ(fused.segments.size(), 4);
    EXPECT_EQ(fused.segments[2], (TranscriptSegment{" Kubernetes.", 0.85f, 1.6f}));
    EXPECT_EQ(fused.swaps, (QList<Swap>{{"cube earnest.", "Kubernetes", 0.85, 1.6}}));
}

TEST(TranscriptFusion, DropsHitsThatChangeNothing)
{
    struct Case
    {
        const char* what;
        QList<KeywordHit> hits;
    };
    const QList<Case> cases{
        {"no hits", {}},
        {"overlaps no segment", {{"Kubernetes", 9.0, 9.5, 0.9f}}},
        {"already there", {{"met", 0.8, 1.2, 0.9f}}},
        {"its plural already there", {{"cubes", 0.8, 1.2, 0.9f}}},
        {"already there within two seconds", {{"we", 1.2, 1.6, 0.9f}}},
    };
    for (const Case& c : cases) {
        const Fused fused = fuse(joined(words), words, c.hits);
        EXPECT_EQ(fused.text, joined(words)) << c.what;
        EXPECT_EQ(fused.segments, words) << c.what;
        EXPECT_TRUE(fused.swaps.isEmpty()) << c.what;
    }
    // The inflection test works both ways and knows both apostrophes.
    const QList<TranscriptSegment> forms{{" Grafana’s", 0.0f, 1.0f}, {" deploying", 1.0f, 2.0f}};
    for (const QString term : {"grafana", "deploy"})
        EXPECT_TRUE(fuse(joined(forms), forms, {{term, 0.1, 0.9, 1.0f}}).swaps.isEmpty()) << term.toStdString();
    // Outside the two seconds the same word no longer counts.
    EXPECT_EQ(fuse(joined(words), words, {{"then", 0.0, 0.4, 0.9f}}).swaps.size(), 1);
}

TEST(TranscriptFusion, OverlappingHitsKeepTheBetterOne)
{
    const QList<std::tuple<float, float, QString>> cases{
        {0.5f, 0.9f, "Grafana"}, // higher score wins
        {0.9f, 0.5f, "Kubernetes"},
        {0.7f, 0.7f, "Kubernetes"}, // equal: the earlier start wins
    };
    for (const auto& [first, second, winner] : cases) {
        const Fused fused = fuse(joined(words), words,
                                 {{"Kubernetes", 0.8, 1.2, first}, {"Grafana", 0.9, 1.3, second}});
        ASSERT_EQ(fused.swaps.size(), 1);
        EXPECT_EQ(fused.swaps[0].keyword, winner);
    }
}

TEST(TranscriptFusion, SegmentBelongsToTheEarlierHit)
{
    // The second segment overlaps both hits; the later hit gets only what it alone covers.
    const QList<TranscriptSegment> segments{{" alpha", 0.0f, 1.0f}, {" beta", 1.0f, 2.0f}, {" gamma", 2.0f, 3.0f}};
    const Fused fused = fuse(joined(segments), segments, {{"First", 0.5, 1.5, 0.9f}, {"Second", 1.6, 2.5, 0.8f}});
    EXPECT_EQ(fused.text, " First Second");
    EXPECT_EQ(fused.swaps, (QList<Swap>{{"alpha beta", "First", 0.5, 1.5}, {"gamma", "Second", 1.6, 2.5}}));

    const QList<TranscriptSegment> shared{{" alpha", 0.0f, 2.0f}};
    const Fused one = fuse(" alpha", shared, {{"First", 0.5, 1.0, 0.9f}, {"Second", 1.5, 1.9, 0.8f}});
    EXPECT_EQ(one.swaps, (QList<Swap>{{"alpha", "First", 0.5, 1.0}}));
}

TEST(TranscriptFusion, EndToleranceAndLeadingSpace)
{
    // A segment ending half a millisecond early still finishes the hit (its comma is kept).
    const QList<TranscriptSegment> segments{{"cube,", 0.0f, 0.9995f}, {"later", 1.0f, 2.0f}};
    const Fused fused = fuse("cube, later", segments, {{"Kubernetes", 0.0, 1.0, 0.9f}});
    EXPECT_EQ(fused.segments[0].text, "Kubernetes,");
    EXPECT_EQ(fused.segments[1], segments[1]);
    // The input text's leading space survives the join.
    EXPECT_EQ(fuse(" cube, later", segments, {{"Kubernetes", 0.0, 1.0, 0.9f}}).text, " Kubernetes,later");
}
