// Keyword spotting over ten minutes of acoustic-model output (50 frames per second, 40 token ids,
// posteriors at half precision) against 200 vocabulary words of three pronunciations each, with
// a 1,500-word transcript of which every tenth word is misspelt. Reports ms per audio minute and
// the processor time of all the process's threads (the spotter works on Qt's global pool); once
// with every processor this process may use and once with all its threads held to two of them.
#include "Sonavocab/KeywordSpotter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <QDir>

#include <sched.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace sonavocab;

namespace {

constexpr int64_t vocabSize = 40;
constexpr double secondsPerFrame = 0.02;
constexpr double minutes = 10;

struct Fixture
{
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

double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Holds every thread of this process (the pool's included) to `mask`; returns the mask before.
cpu_set_t holdThreads(const cpu_set_t& mask)
{
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sched_setaffinity(pid_t(task.toInt()), sizeof mask, &mask);
    return before;
}

// The first `count` processors this process may run on.
cpu_set_t firstProcessors(int count)
{
    cpu_set_t allowed, chosen;
    sched_getaffinity(0, sizeof allowed, &allowed);
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return chosen;
}

// range(0): protected words eligible; range(1): processors to hold the threads to, 0 for all.
void spotTenMinutes(benchmark::State& state)
{
    static const Fixture f = build();
    KeywordSpotterConfig config;
    config.protectedEligibility = state.range(0) != 0;
    const int processors = int(state.range(1));
    std::optional<cpu_set_t> before;
    if (processors > 0)
        before = holdThreads(firstProcessors(processors));
    const int workers = processors > 0 ? processors : 0;
    double totalMs = 0, cpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processorMs();
        benchmark::DoNotOptimize(
            KeywordSpotter::spot(f.stream, f.segments, f.classes, f.needles, config, std::nullopt, {}, 0, {}, workers));
        cpuMs += processorMs() - cpuBefore;
        totalMs += double(clock.nsecsElapsed()) / 1e6;
    }
    if (before)
        holdThreads(*before);
    const double runs = double(state.iterations());
    state.counters["ms_ten_minutes"] = totalMs / runs;
    state.counters["cpu_ms_ten_minutes"] = cpuMs / runs;
    state.counters["ms_per_audio_minute"] = totalMs / runs / minutes;
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["load_average"] = load[0];
    state.SetLabel(
        QStringLiteral("%1, %2")
            .arg(config.protectedEligibility ? QStringLiteral("protected words eligible (the engine's setting)")
                                             : QStringLiteral("misspelt words only"),
                 processors > 0 ? QStringLiteral("threads held to %1 processors (goal <= 600 ms)").arg(processors)
                                : QStringLiteral("every processor"))
            .toStdString());
}

} // namespace

BENCHMARK(spotTenMinutes)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
