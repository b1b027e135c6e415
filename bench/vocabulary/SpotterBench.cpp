// Keyword spotting over ten minutes of acoustic-model output (50 frames per second, 40 token ids,
// posteriors at half precision) against 200 vocabulary words of three pronunciations each, with
// a 1,500-word transcript of which every tenth word is misspelt. Reports ms per audio minute.
#include "Sonavocab/KeywordSpotter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace sonavocab;

namespace {

constexpr int64_t vocabSize = 40;
constexpr double secondsPerFrame = 0.02;
constexpr double minutes = 10;

struct Fixture {
    TokenStream stream;
    QList<TranscriptSegment> segments;
    QList<WordEligibility> classes;
    std::vector<KeywordSpotter::Needle> needles;
};

Fixture build()
{
    QRandomGenerator random(3);
    Fixture f;
    const int64_t frames = int64_t(minutes * 60 / secondsPerFrame);
    std::vector<float> logProbs(size_t(frames * vocabSize));
    int64_t current = 1;
    for (int64_t frame = 0; frame < frames; ++frame) {
        if (frame % 4 == 0) {
            current = 1 + int64_t(random.bounded(int(vocabSize - 1)));
            f.stream.ids.push_back(current);
            f.stream.times.push_back(double(frame) * secondsPerFrame);
        }
        for (int64_t k = 0; k < vocabSize; ++k)
            logProbs[size_t(frame * vocabSize + k)] = k == current ? -0.05f : -6.0f;
    }
    f.stream.frames = FramePosteriors::fromFloats(logProbs, vocabSize, secondsPerFrame);

    static const QString letters = QStringLiteral("bcdfgklmnprstvz");
    auto word = [&](int length) {
        QString w;
        for (int i = 0; i < length; ++i)
            w += i % 2 ? QChar(u"aeiou"[random.bounded(5)]) : letters[int(random.bounded(letters.size()))];
        return w;
    };
    QStringList terms;
    for (int i = 0; i < 200; ++i) {
        terms << word(6 + int(random.bounded(5)));
        for (int p = 0; p < 3; ++p) {
            std::vector<int64_t> ids;
            for (int k = 0; k < 6 + p; ++k)
                ids.push_back(1 + int64_t(random.bounded(int(vocabSize - 1))));
            f.needles.push_back({terms.last(), ids, ids});
        }
    }
    const int count = 1500;
    const double step = minutes * 60 / count;
    for (int i = 0; i < count; ++i) {
        const bool misspelt = i % 10 == 0;
        QString text = misspelt ? terms[int(random.bounded(terms.size()))] : word(3 + int(random.bounded(5)));
        if (misspelt)
            text[1] = QLatin1Char('y');
        f.segments.append({QLatin1Char(' ') + text, float(i * step), float((i + 1) * step)});
        f.classes.append(misspelt ? WordEligibility::misspelled : WordEligibility::protected_);
    }
    return f;
}

void spotTenMinutes(benchmark::State& state)
{
    static const Fixture f = build();
    KeywordSpotterConfig config;
    config.protectedEligibility = state.range(0) != 0;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(
            KeywordSpotter::spot(f.stream, f.segments, f.classes, f.needles, config, std::nullopt, {}, 0, {}));
        totalMs += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["ms_per_audio_minute"] = totalMs / double(state.iterations()) / minutes;
    state.SetLabel(config.protectedEligibility ? "protected words eligible (the engine's setting)" : "misspelt words only");
}

} // namespace

BENCHMARK(spotTenMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
