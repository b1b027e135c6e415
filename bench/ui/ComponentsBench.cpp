/*
 * Times the painting of the sky and of an inner shadow by calling their render functions directly
 * in a loop, without a window or a QML scene.
 */
#include "ui/components/AtmosphericSky.h"
#include "ui/components/InnerShadow.h"

#include <QDateTime>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace sonavra;

namespace {

// The statistics card's sky: the day-cycle blend at a phone width, with and without the wave.
void skyRender(benchmark::State &state)
{
    const sky::Sky sky = sky::dayCycle(QDateTime(QDate(2026, 6, 21), QTime(20, 30)));
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool distort = state.range(2) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sky::render(sky, size, distort));
}
// The last size triples both sides, so 1,053,000 pixels against 117,000 show how the cost grows
// with area.
BENCHMARK(skyRender)->Args({390, 300, 1})->Args({390, 300, 0})->Args({1170, 900, 1})->Unit(benchmark::kMillisecond);

void innerShadow(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(InnerShadow::render(QSize(358, 200), 26, 0, 4, 12, 0, QColor(0, 0, 0, 60)));
}
BENCHMARK(innerShadow)->Unit(benchmark::kMillisecond);

} // namespace
