// Round trip of a notification between two processes (ping -> pong) and one read-modify-write
// of the shared state file. Each prints the median and the 99th percentile per operation:
//   build/bench/bench_shell_bridge --benchmark_min_time=0.2
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <vector>

using namespace sonavra;
using Clock = std::chrono::steady_clock;

namespace {

// The executable plays both sides: main runs the benchmarks, or becomes the answering process when
// started with --pong-peer. The round-trip benchmark launches that second copy of itself, waits
// for its "ready" line, then posts one ping at a time and sleeps until the pong count rises. Both
// processes must use the same host, container and runtime folder, so the host is a constant here
// and the folders travel on the command line. Each benchmark keeps one time per iteration and
// hands the list to reportPercentiles.
const QString host = QStringLiteral("org.example.bench");

void reportPercentiles(benchmark::State &state, std::vector<double> &samples)
{
    // A run that fails before its first sample arrives here empty; indexing would then read
    // outside the vector.
    if (samples.empty())
        return;
    // The indices below need sorted values: of 200 samples, the median is index 100 and the 99th
    // percentile index 198, the second largest.
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// The answering side: a separate process whose main thread posts pong for every ping.
int pongPeer(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DarwinNotifier notifier({DarwinNotification::ping}, host, QString::fromLocal8Bit(argv[2]),
                            QString::fromLocal8Bit(argv[3]));
    QObject::connect(&notifier, &DarwinNotifier::received, &app,
                     [&notifier](DarwinNotification) { notifier.post(DarwinNotification::pong); });
    std::puts(notifier.isObserving() ? "ready" : "failed");
    // Stdout is a pipe to the parent, so an unflushed line would sit in the buffer while the event
    // loop runs and the parent would give up after 10 s.
    std::fflush(stdout);
    // Ends when the benchmark closes our stdin.
    std::thread([&app] {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        // This runs on the reader thread, so invokeMethod queues the quit for the application's
        // own thread.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit);
    }).detach();
    return app.exec();
}

void BM_NotificationRoundTrip(benchmark::State &state)
{
    QTemporaryDir root;
    const QString runtime = root.path() + "/run";
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString container = root.path() + "/container";
    QDir().mkpath(container);

    std::mutex mutex;
    std::condition_variable arrived;
    int pongs = 0;
    platform::NotifyCenter center(container, runtime);
    const QByteArray pong = darwinNotificationName(DarwinNotification::pong, host).toUtf8();
    const QByteArray ping = darwinNotificationName(DarwinNotification::ping, host).toUtf8();
    // The timing loop blocks in wait_for without running an event loop, so it depends on this
    // callback coming from another thread; the mutex guards the count they share.
    center.observe({pong}, [&](const QByteArray &) {
        std::lock_guard lock(mutex);
        ++pongs;
        arrived.notify_one();
    });

    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {"--pong-peer", container, runtime});
    if (!peer.waitForReadyRead(10000) || peer.readLine().trimmed() != "ready") {
        state.SkipWithError("the answering process did not start");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_lock lock(mutex);
        // The count is taken before the ping goes out, so a pong that arrives before the wait
        // begins still satisfies the predicate. The lock is dropped around the post so that the
        // callback can take it.
        const int before = pongs;
        lock.unlock();
        center.post(ping);
        lock.lock();
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return pongs > before; })) {
            state.SkipWithError("no pong within 5 s");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Closing the peer's stdin ends its read loop and makes it quit; without this the wait below
    // would run its full 5 s.
    peer.closeWriteChannel();
    peer.waitForFinished(5000);
    reportPercentiles(state, samples);
}
BENCHMARK(BM_NotificationRoundTrip)->Unit(benchmark::kMicrosecond);

// One coordinated read-modify-write of a shared state file holding six modes.
void BM_StateFileUpdate(benchmark::State &state)
{
    QTemporaryDir root;
    Portal portal(Portal::Source::app, root.path() + "/appState.json", nullptr);
    // The six modes are stored before timing starts, so each measured update handles a file of the
    // same makeup.
    portal.update(false, [](PortalState &s) {
        for (int i = 0; i < 6; ++i)
            s.modes.append({QStringLiteral("mode-%1").arg(i), QStringLiteral("Mode %1").arg(i), "star.fill"});
    });
    std::vector<double> samples;
    qint64 counter = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The counter gives every iteration a new key ("1", "2", ...), so no update leaves the
        // state as it was.
        const bool changed = portal.update(false,
                                           [&](PortalState &s) { s.activeModeKey = QString::number(++counter); });
        benchmark::DoNotOptimize(changed);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StateFileUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // This is checked before the benchmark library parses the arguments, and before the
    // QCoreApplication below exists, because pongPeer creates its own and a process may hold only
    // one.
    if (argc == 4 && std::string(argv[1]) == "--pong-peer")
        return pongPeer(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
