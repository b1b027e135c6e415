#pragma once

#include "recording/audio/AudioCaptureEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace sonavra::test {

// Hands the three streams to an engine and collects what arrives while the event loop spins.
struct CaptureCollector
{
    AsyncStream<Samples> audio;
    AsyncStream<Samples> waveform;
    AsyncStream<CaptureInterruption> interruptions;
    Samples captured;
    std::vector<Samples> levels;
    std::vector<CaptureInterruption> events;

    void attach(AudioCaptureEngine &engine);
    void drain();
    // Spins the event loop until `done` holds or the time is up; true when it held.
    bool spinUntil(const std::function<bool()> &done, int milliseconds);
    // Spins for that long: only for what must not happen, which can be watched for a while only.
    void spinFor(int milliseconds);
    // Spins until every call queued to the main thread before this one has run.
    void spinThroughQueued();
};

} // namespace sonavra::test
