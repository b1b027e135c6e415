/*
 * Connects an engine's three output streams to plain vectors that a test can inspect. attach makes
 * the streams and gives the engine their sending ends. What arrives then stays in the streams
 * until drain moves it, which the spin methods do at each check while the event loop runs.
 */
#include "support/audio/CaptureHarness.h"

#include "support/audio/AudioTestTools.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sonavra::test {

void CaptureCollector::attach(AudioCaptureEngine &engine)
{
    auto [a, ac] = AsyncStream<Samples>::make();
    auto [w, wc] = AsyncStream<Samples>::make();
    auto [i, ic] = AsyncStream<CaptureInterruption>::make();
    audio = a;
    waveform = w;
    interruptions = i;
    awaitTask(engine.setAudioContinuation(ac));
    awaitTask(engine.setWaveformContinuation(wc));
    awaitTask(engine.setInterruptionContinuation(ic));
}

void CaptureCollector::drain()
{
    while (auto s = audio.tryNext())
        captured.insert(captured.end(), s->begin(), s->end());
    while (auto l = waveform.tryNext())
        levels.push_back(std::move(*l));
    while (auto e = interruptions.tryNext())
        events.push_back(std::move(*e));
}

bool CaptureCollector::spinUntil(const std::function<bool()> &done, int milliseconds)
{
    return QTest::qWaitFor(
        [&] {
            // Draining comes first so that the condition sees the newest data.
            drain();
            return done();
        },
        milliseconds);
}

void CaptureCollector::spinFor(int milliseconds)
{
    (void)spinUntil([] { return false; }, milliseconds);
}

void CaptureCollector::spinThroughQueued()
{
    // Posted events of one thread are delivered in the order they were posted.
    bool reached = false;
    // The queued connection is essential: a direct call on this thread would set the flag at once,
    // ahead of the events already waiting.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(spinUntil([&] { return reached; }, 30000));
}

} // namespace sonavra::test
