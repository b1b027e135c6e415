#include "support/audio/CaptureHarness.h"

#include "support/audio/AudioTestTools.h"

#include <QThread>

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
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        drain();
        if (done())
            return true;
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(5);
    }
}

void CaptureCollector::spinFor(int milliseconds)
{
    spinUntil([] { return false; }, milliseconds);
}

} // namespace sonavra::test
