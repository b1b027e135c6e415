#pragma once

#include "recording/audio/AudioInputBackend.h"
#include "recording/audio/Samples.h"

#include <QTimer>

#include <atomic>
#include <memory>

namespace sonavra::test {

// What a FileAudioInputBackend does; shared with the test, which changes it while the engine
// runs (only from the engine's thread or before start).
struct FakeInputs
{
    QList<AudioInputPort> ports{{"mic-1", "Mic One", false}};
    int currentIndex = 0;
    Samples frames; // interleaved, delivered in 4096-frame blocks, then repeated
    int sampleRate = 48000;
    int channels = 2;
    int openFailures = 0;                  // the next N stream openings give an input that is not ready
    std::optional<qint64> sessionError;    // code thrown by the play-and-record session
    std::optional<qint64> recordOnlyError; // code thrown by the record-only session
    std::atomic<int> configureCalls{0};
    std::atomic<int> openCalls{0};
    std::atomic<int> deactivateCalls{0};
    std::vector<std::pair<AudioSessionCategory, std::uint32_t>> sessions;
    std::optional<QByteArray> preferred;
    bool delivering = true;
};

// An input backend that plays samples from memory as fast as the event loop allows.
class FileAudioInputBackend : public AudioInputBackend
{
public:
    explicit FileAudioInputBackend(std::shared_ptr<FakeInputs> inputs) : m_inputs(std::move(inputs)) {}

    QList<AudioInputPort> availableInputs() override { return m_inputs->ports; }
    std::optional<AudioInputPort> defaultInput() override;
    std::optional<AudioInputPort> currentInput() override;
    void setPreferredInput(const std::optional<QByteArray> &id) override { m_inputs->preferred = id; }
    void configureSession(AudioSessionCategory category, std::uint32_t options) override;
    void deactivateSession() override { ++m_inputs->deactivateCalls; }
    std::unique_ptr<CaptureStream> openStream() override;

    // For the test: announce a route change (as the platform would), from the engine thread.
    void announceRouteChange() { emit routeChanged(); }

private:
    std::shared_ptr<FakeInputs> m_inputs;
};

} // namespace sonavra::test
