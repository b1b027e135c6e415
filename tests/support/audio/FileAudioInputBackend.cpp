/*
 * Plays the part of the platform's audio input, with its state in a FakeInputs shared by the
 * backend, its streams and the test. A stream repeats the stored frames on a timer and reads the
 * shared state again at each tick, so a test can change a running stream; only the sample rate is
 * fixed at opening.
 */
#include "support/audio/FileAudioInputBackend.h"

#include "recording/audio/AudioError.h"

namespace sonavra::test {

namespace {

class MemoryCaptureStream final : public CaptureStream
{
public:
    MemoryCaptureStream(std::shared_ptr<FakeInputs> inputs, int rate) : m_inputs(std::move(inputs)), m_rate(rate) {}
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_inputs->channels; }
    void start(FramesHandler handler) override
    {
        m_handler = std::move(handler);
        // The timer belongs to the thread that calls start, and delivers only while that thread's
        // event loop runs.
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(1);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { deliver(); });
        m_timer->start();
    }
    // Pausing drops the timer but keeps m_position, so a later start goes on from the same place
    // in the frames.
    void pause() override { m_timer.reset(); }
    void stop() override { m_timer.reset(); }

private:
    void deliver()
    {
        if (!m_inputs->delivering || m_inputs->frames.empty())
            return;
        const std::size_t block = std::size_t(AudioInputBackend::tapFrames) * std::size_t(m_inputs->channels);
        std::vector<float> chunk(block);
        // Reading wraps round: with 10 stored samples and position 8, the block takes samples 8,
        // 9, 0, 1 and so on.
        for (std::size_t i = 0; i < block; ++i)
            chunk[i] = m_inputs->frames[(m_position + i) % m_inputs->frames.size()];
        m_position = (m_position + block) % m_inputs->frames.size();
        m_handler(chunk);
    }

    std::shared_ptr<FakeInputs> m_inputs;
    int m_rate;
    FramesHandler m_handler;
    std::unique_ptr<QTimer> m_timer;
    std::size_t m_position = 0;
};

} // namespace

std::optional<AudioInputPort> FileAudioInputBackend::defaultInput()
{
    if (m_inputs->ports.isEmpty())
        return std::nullopt;
    // The index is clamped, so it still gives the last port after the test has shortened the list.
    return m_inputs->ports.value(std::min<qsizetype>(m_inputs->currentIndex, m_inputs->ports.size() - 1));
}

std::optional<AudioInputPort> FileAudioInputBackend::currentInput()
{
    if (m_inputs->preferred)
        for (const AudioInputPort &port : m_inputs->ports)
            if (port.id == *m_inputs->preferred)
                return port;
    return defaultInput();
}

void FileAudioInputBackend::configureSession(AudioSessionCategory category, std::uint32_t options)
{
    // The attempt is recorded before the throw, so refused sessions are counted too.
    ++m_inputs->configureCalls;
    m_inputs->sessions.emplace_back(category, options);
    const auto &error = category == AudioSessionCategory::playAndRecord ? m_inputs->sessionError
                                                                        : m_inputs->recordOnlyError;
    if (error)
        throw AudioError(QStringLiteral("NSOSStatusErrorDomain"), *error, QStringLiteral("session refused"));
}

std::unique_ptr<CaptureStream> FileAudioInputBackend::openStream()
{
    ++m_inputs->openCalls;
    if (!currentInput())
        return nullptr;
    if (m_inputs->openFailures > 0) {
        --m_inputs->openFailures;
        // A rate of 0 means an input that exists but is not ready, unlike the null above for no
        // input. With openFailures at 2, the third opening gets the real rate.
        return std::make_unique<MemoryCaptureStream>(m_inputs, 0); // not ready
    }
    return std::make_unique<MemoryCaptureStream>(m_inputs, m_inputs->sampleRate);
}

} // namespace sonavra::test
