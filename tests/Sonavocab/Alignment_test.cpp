// The window alignment of a term's phoneme ids against a stretch of the heard stream, and the
// half-precision posteriors.
#include "Sonavocab/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace sonavocab;

namespace {

// The same cost as the rolling row, from a full matrix, for cross-checking.
int64_t fullCost(const std::vector<int64_t>& needle, const std::vector<int64_t>& stretch,
                 const std::vector<uint8_t>* costs, int64_t side, const QSet<int64_t>& separators)
{
    const size_t n = needle.size(), w = stretch.size();
    std::vector<std::vector<int64_t>> D(w + 1, std::vector<int64_t>(n + 1));
    for (size_t j = 0; j <= n; ++j)
        D[0][j] = int64_t(100 * j);
    for (size_t i = 1; i <= w; ++i) {
        const int64_t t = stretch[i - 1];
        const int64_t skip = separators.contains(t) ? 0 : 100;
        D[i][0] = D[i - 1][0] + skip;
        for (size_t j = 1; j <= n; ++j) {
            const int64_t p = needle[j - 1];
            int64_t sub = p == t ? 0 : 100;
            if (p != t && costs && p < side && t < side)
                sub = (*costs)[size_t(p * side + t)];
            D[i][j] = std::min({D[i][j - 1] + 100, D[i - 1][j] + skip, D[i - 1][j - 1] + sub});
        }
    }
    return D[w][n];
}

} // namespace

TEST(WindowAlignment, Cases)
{
    std::vector<int64_t> scratch;
    struct Case
    {
        const char* what;
        std::vector<int64_t> needle, window;
        QSet<int64_t> separators;
        WindowFit fit;
    };
    const QList<Case> cases{
        {"empty needle", {}, {1, 2}, {}, {0, 0, 0.0f}},
        {"empty window", {1}, {}, {}, {0, 0, 0.0f}},
        {"one id found", {5}, {1, 5, 2}, {}, {1, 2, 1.0f}},
        {"window shorter than the lengths", {1, 2, 3}, {1, 2}, {}, {0, 2, 1 - 100.0f / 300}},
        {"nothing fits", {1, 2}, {3, 4, 5}, {}, {0, 0, 0.0f}},
        {"separators skipped free", {1, 2}, {1, 9, 2}, {9}, {0, 3, 1.0f}},
        {"first of equal fits", {1, 2}, {1, 2, 7, 1, 2}, {}, {0, 2, 1.0f}},
        // Shorter stretches are tried first: (1) at length 1 scores 0.5 and stays ahead of
        // every later stretch of the same score.
        {"shorter first", {1, 3}, {1, 8, 8, 3}, {}, {0, 1, 0.5f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowAlignment(c.needle, c.window, nullptr, 0, c.separators, scratch), c.fit) << c.what;
}

TEST(WindowAlignment, CostsAndScratch)
{
    // Row = expected id: (1, 2) is cheap, (2, 1) is not.
    std::vector<uint8_t> costs(9, 100);
    costs[1 * 3 + 2] = 20;
    std::vector<int64_t> scratch(1);
    EXPECT_FLOAT_EQ(windowAlignment({1}, {2}, &costs, 3, {}, scratch).score, 0.8f);
    EXPECT_EQ(scratch.size(), 2u);
    EXPECT_EQ(windowAlignment({2}, {1}, &costs, 3, {}, scratch).score, 0.0f);
    // Ids not below the side, or no matrix: every mismatch costs 100.
    const WindowFit fit = windowAlignment({1, 5}, {2, 5}, &costs, 3, {}, scratch);
    EXPECT_EQ(fit.start, 0);
    EXPECT_EQ(fit.end, 2);
    EXPECT_FLOAT_EQ(fit.score, 0.9f); // 20 for (1, 2), nothing for (5, 5)
    EXPECT_FLOAT_EQ(windowAlignment({5}, {4}, &costs, 3, {}, scratch).score, 0.0f);
    EXPECT_EQ(windowAlignment({1}, {2}, nullptr, 3, {}, scratch).score, 0.0f);
    std::vector<int64_t> large(40, 7);
    windowAlignment({1}, {1}, nullptr, 0, {}, large);
    EXPECT_EQ(large.size(), 40u);
}

TEST(WindowAlignment, AgreesWithTheFullMatrix)
{
    // Every needle and window over three ids up to length 4 against 5: the best score is the
    // best full-matrix score over the stretches the alignment tries.
    std::vector<uint8_t> costs{0, 30, 250, 30, 0, 90, 250, 90, 0};
    const QSet<int64_t> separators{2};
    std::vector<int64_t> scratch;
    auto all = [](size_t length) {
        std::vector<std::vector<int64_t>> out{{}};
        for (size_t l = 0; l < length; ++l) {
            std::vector<std::vector<int64_t>> next;
            for (const auto& prefix : out)
                for (int64_t id = 0; id < 3; ++id) {
                    auto grown = prefix;
                    grown.push_back(id);
                    next.push_back(grown);
                }
            out = next;
        }
        return out;
    };
    for (size_t n = 1; n <= 3; ++n)
        for (const auto& needle : all(n))
            for (const auto& window : all(5)) {
                float best = 0;
                for (int64_t L = int64_t(n) - 1; L <= int64_t(n) + 3; ++L) {
                    if (L < 1)
                        continue;
                    for (int64_t k = 0; k <= std::max<int64_t>(5 - L, 0); ++k) {
                        const int64_t w = std::min<int64_t>(5 - k, L);
                        const std::vector<int64_t> stretch(window.begin() + k, window.begin() + k + w);
                        const int64_t s = std::count_if(stretch.begin(), stretch.end(),
                                                        [&](int64_t t) { return separators.contains(t); });
                        const float score = 1.0f
                                            - float(fullCost(needle, stretch, &costs, 3, separators))
                                                  / float(std::max<int64_t>(w - s, int64_t(n)) * 100);
                        best = std::max(best, score);
                    }
                }
                ASSERT_FLOAT_EQ(windowAlignment(needle, window, &costs, 3, separators, scratch).score, best);
            }
}

TEST(FramePosteriors, HalfPrecisionRoundTrips)
{
    const std::vector<float> values{0.0f, -0.693147f, -2.302585f, -16.118f, -65504.0f, -1e-8f};
    const FramePosteriors posteriors = FramePosteriors::fromFloats(values, 3, 0.02);
    EXPECT_EQ(posteriors.frameCount(), 2);
    EXPECT_EQ(posteriors.at(0, 0), 0.0f);
    EXPECT_NEAR(posteriors.at(0, 1), -0.693147f, 1e-3);
    EXPECT_NEAR(posteriors.at(0, 2), -2.302585f, 2e-3);
    EXPECT_NEAR(posteriors.at(1, 0), -16.118f, 1e-2);
    EXPECT_EQ(posteriors.at(1, 1), -65504.0f); // the largest half magnitude is exact
    EXPECT_NEAR(posteriors.at(1, 2), 0.0f, 1e-7);
    // What half precision holds comes back unchanged through a second round.
    for (int64_t k = 0; k < 3; ++k) {
        const float once = posteriors.at(1, k);
        EXPECT_EQ(float(qfloat16(once)), once);
    }
}
