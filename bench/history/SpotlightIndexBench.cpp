// The recordings' search index at start-up over a history of 50,000 recordings: the index still
// holds every recording from the last run, is emptied, and all of them are indexed again in one
// batch, as the window's start-up sync does.
//
//   build/bench/history_bench --benchmark_filter=SpotlightStartUp
#include "bench/history/GeneratedRecordings.h"
#include "platform/spotlight/SearchableIndex.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sonavra;
using sonavra::bench::generated;

namespace {

QList<platform::SearchableItem> recordingItems(int count)
{
    QRandomGenerator rng(3);
    QList<platform::SearchableItem> items;
    for (int i = 0; i < count; ++i) {
        const RecordingMetadata m = generated(rng, i);
        items << platform::SearchableItem{m.id.toString(QUuid::WithoutBraces).toUpper(),
                                          QStringLiteral("RecordingEntity"), m.result, m.datetime, 0};
    }
    return items;
}

void BM_SpotlightStartUp(benchmark::State &state)
{
    const QList<platform::SearchableItem> items = recordingItems(int(state.range(0)));
    const QString type = QStringLiteral("RecordingEntity");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        platform::SearchableIndex(QStringLiteral("bench.recordings"), dir.path()).indexItems(items, 0);
        state.ResumeTiming();
        platform::SearchableIndex index(QStringLiteral("bench.recordings"), dir.path());
        index.deleteAllItems(type);
        index.indexItems(items, 0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpotlightStartUp)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
