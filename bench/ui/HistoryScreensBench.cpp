// The history list over 100,000 stored recordings, offscreen: opening it and typing a search,
// each timed until the frame that shows the result has been drawn.
//
//   build/bench/ui_history_bench --benchmark_repetitions=20
//
// The store is generated into a temporary folder at start (one transaction, a few seconds).
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "bench/history/GeneratedRecordings.h"
#include "history/DatabaseManager.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Sonavra_HistoryPlugin)

using namespace sonavra;
using sonavra::bench::generated;

namespace {

constexpr int kRecordings = 100000;

struct Screens
{
    test::StateFixture fixture;
    std::unique_ptr<test::ScreenRig> rig;

    Screens()
    {
        const RecordingRepository &repository = fixture.historyManager().repository();
        QRandomGenerator rng(42);
        fixture.database().dbQueue().write([&](Database &) {
            for (int i = 0; i < kRecordings; ++i)
                repository.save(generated(rng, i));
        });
        if (!QTest::qWaitFor(
                [&] { return fixture.historyManager().paginatedResults().size() == HistoryManager::pageSize; }, 60000))
            qFatal("the generated history did not load");
    }
};

// Made on first use and ended in main, while the application still runs.
std::unique_ptr<Screens> g_screens;

Screens &screens()
{
    if (!g_screens)
        g_screens = std::make_unique<Screens>();
    return *g_screens;
}

double percentile95(const std::vector<double> &values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.95))];
}

// Draws the window now; the offscreen platform renders on the calling thread.
void drawFrame(test::ScreenRig &rig)
{
    benchmark::DoNotOptimize(rig.window().grabWindow());
}

// Whether the top card shows the first displayed recording.
bool showsFirstResult(test::ScreenRig &rig, HistoryManager &history)
{
    const QList<RecordingMetadata> shown = history.displayedResults();
    QQuickItem *top = nullptr;
    for (QQuickItem *card : rig.findVisible(QStringLiteral("historyCard"))) {
        if (!top || card->mapToScene(QPointF()).y() < top->mapToScene(QPointF()).y())
            top = card;
    }
    return !shown.isEmpty() && top && top->property("text").toString() == shown.front().finalText();
}

int visibleCards(test::ScreenRig &rig)
{
    return int(rig.findVisible(QStringLiteral("historyCard")).size());
}

// Builds the list into the rig's window as the program does, without the rig's settling waits.
std::unique_ptr<QObject> openList(test::ScreenRig &rig)
{
    QQmlComponent component(&rig.engine());
    component.setData("import QtQuick\nimport Sonavra.State\nimport Sonavra.History\nHistoryContent {}",
                      QUrl(QStringLiteral("qrc:/bench/HistoryList.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (!item)
        qFatal("the history list did not build: %s", qPrintable(component.errorString()));
    item->setParentItem(rig.window().contentItem());
    item->setSize(rig.window().size());
    return object;
}

// From creating the list to the first drawn frame with cards.
void BM_OpenHistoryList(benchmark::State &state)
{
    Screens &s = screens();
    for (auto _ : state) {
        state.PauseTiming();
        s.rig = std::make_unique<test::ScreenRig>();
        s.rig->addImport("Sonavra.State");
        s.rig->addImport("Sonavra.History");
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> list = openList(*s.rig);
        while (visibleCards(*s.rig) == 0)
            QCoreApplication::processEvents();
        drawFrame(*s.rig);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        state.counters["cards"] = visibleCards(*s.rig);
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHistoryList)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);

// From the changed search text to the drawn frame with the first results, for selective
// queries and for broad ones (most generated texts hold a word beginning with "mi"). Each
// iteration changes the text to the other query of its pair, as typing on does.
void BM_TypeSearch(benchmark::State &state)
{
    Screens &s = screens();
    s.rig = std::make_unique<test::ScreenRig>();
    s.rig->addImport("Sonavra.State");
    s.rig->addImport("Sonavra.History");
    std::unique_ptr<QObject> list = openList(*s.rig);
    while (visibleCards(*s.rig) == 0)
        QCoreApplication::processEvents();
    const QList<QStringList> pairs = {{QStringLiteral("hello wor"), QStringLiteral("budget")},
                                      {QStringLiteral("kalo mi"), QStringLiteral("mi")}};
    const QStringList queries = pairs[int(state.range(0))];
    HistoryManager &history = s.fixture.historyManager();
    int i = 0;
    for (auto _ : state) {
        const QString query = queries[i++ % 2];
        QElapsedTimer timer;
        timer.start();
        // What the search field's edit does: set the text, then refresh the results.
        history.setSearchText(query);
        history.refreshSearchResults();
        while (!showsFirstResult(*s.rig, history))
            QCoreApplication::processEvents();
        drawFrame(*s.rig);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["cards"] = visibleCards(*s.rig);
    state.counters["loaded"] = double(history.paginatedResults().size());
    history.setSearchText(QString());
    history.refreshSearchResults();
}
BENCHMARK(BM_TypeSearch)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p95", percentile95);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_screens.reset();
    return 0;
}
