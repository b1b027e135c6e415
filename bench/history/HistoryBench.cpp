// Timings of the recording store over a generated database of 100,000 recordings.
//
//   build/bench/history_bench --benchmark_repetitions=30
//
// The database is generated once into $SONAVRA_BINARY_DIR/bench/history-100k.sqlite (or the
// temporary folder) and reused; bench/history/run runs the same search through the sqlite3
// program on that file for comparison.
#include "bench/history/GeneratedRecordings.h"
#include "history/DatabaseManager.h"
#include "history/FullTextQuery.h"
#include "history/RecordingRepository.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace sonavra;
using sonavra::bench::generated;

namespace {

constexpr int kRecordings = 100000;

QString benchDatabasePath()
{
    const QByteArray binary = qgetenv("SONAVRA_BINARY_DIR");
    const QString folder = binary.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(binary) + "/bench";
    QDir().mkpath(folder);
    return folder + "/history-100k.sqlite";
}

struct Store
{
    std::unique_ptr<DatabaseManager> manager;
    std::unique_ptr<RecordingRepository> repository;
};

Store &store()
{
    static Store s = [] {
        const QString path = benchDatabasePath();
        const bool fresh = !QFileInfo::exists(path);
        Store out;
        out.manager = std::make_unique<DatabaseManager>(path);
        out.repository = std::make_unique<RecordingRepository>(*out.manager, QDir::tempPath());
        if (fresh || out.repository->fetchPage(1, kRecordings - 1).isEmpty()) {
            QRandomGenerator rng(42);
            out.manager->dbQueue().write([&](Database &db) {
                db.execute("DELETE FROM recording");
                for (int i = 0; i < kRecordings; ++i)
                    out.repository->save(generated(rng, i));
            });
        }
        return out;
    }();
    return s;
}

double percentile95(const std::vector<double> &values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.95))];
}

// What a query returned, for bench/history/run to compare with the sqlite3 program's answer: the
// SHA-1 of the folder names, one per line, in order.
std::string digest(const QList<RecordingMetadata> &rows)
{
    QStringList names;
    for (const RecordingMetadata &m : rows)
        names << m.folderName;
    return QCryptographicHash::hash(names.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().toStdString();
}

// The queries of the comparison in bench/history/run: a selective one and two broad ones (many
// generated words begin with "mi": about one row in six also holds a "kalo" word, nine in ten
// match "mi" alone).
const char *const kQueries[] = {"hello wor", "kalo mi", "mi"};

void BM_PrefixSearch(benchmark::State &state)
{
    RecordingRepository &repository = *store().repository;
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    QList<RecordingMetadata> results;
    for (auto _ : state) {
        results = repository.search(query, 100, 0);
        benchmark::DoNotOptimize(results);
    }
    state.SetLabel(digest(results));
    state.counters["hits"] = double(results.size());
}
BENCHMARK(BM_PrefixSearch)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("p95", percentile95);

// A pasted text in the search field: 5,000 one-letter words (0), a 100 KB page of generated
// words (1), 26 different one-letter words (2). The target is 50 ms whatever is pasted.
QString pastedText(int kind)
{
    QString text;
    if (kind == 0) {
        for (int i = 0; i < 5000; ++i)
            text += QChar(u'a' + i % 26) + QStringLiteral(" ");
    } else if (kind == 1) {
        QRandomGenerator rng(7);
        while (text.size() < 100 * 1024)
            text += generated(rng, 0).result + QLatin1Char(' ');
    } else {
        for (int i = 0; i < 26; ++i)
            text += QChar(u'a' + i) + QStringLiteral(" ");
    }
    return text;
}

void BM_PastedSearch(benchmark::State &state)
{
    RecordingRepository &repository = *store().repository;
    const QString query = pastedText(int(state.range(0)));
    QList<RecordingMetadata> results;
    for (auto _ : state) {
        results = repository.search(query, 100, 0);
        benchmark::DoNotOptimize(results);
    }
    state.counters["hits"] = double(results.size());
}
BENCHMARK(BM_PastedSearch)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p95", percentile95);

void BM_HistoryPage(benchmark::State &state)
{
    RecordingRepository &repository = *store().repository;
    QList<RecordingMetadata> page;
    for (auto _ : state) {
        page = repository.fetchPage(100, 500);
        benchmark::DoNotOptimize(page);
    }
    state.SetLabel(digest(page));
}
BENCHMARK(BM_HistoryPage)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p95", percentile95);

void BM_BulkInsert(benchmark::State &state)
{
    const int count = int(state.range(0));
    QRandomGenerator rng(1);
    QList<RecordingMetadata> batch;
    for (int i = 0; i < count; ++i)
        batch << generated(rng, i);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        DatabaseManager manager(dir.path() + "/bulk.sqlite");
        RecordingRepository repository(manager, dir.path());
        state.ResumeTiming();
        manager.dbQueue().write([&](Database &) {
            for (const RecordingMetadata &m : batch)
                repository.save(m);
        });
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BulkInsert)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
