/*
 * Captures microphone audio through Qt Multimedia and hands it on as fixed-size blocks of
 * interleaved float samples. The backend picks a device with currentDevice and openStream builds a
 * stream bound to it; a later change of preference leaves that stream on its old device. Once
 * started, the stream gathers what Qt delivers in m_pending and calls the handler for each full
 * block. Trouble travels the other way: the stream raises streamInterrupted on the backend it
 * points to, so the backend must outlive its streams, and checkInputs raises routeChanged when the
 * list of inputs differs.
 */
#include "recording/audio/AudioError.h"
#include "recording/audio/AudioInputBackend.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <chrono>

#include <cstring>
#include <vector>

namespace sonavra {

namespace {

// PulseAudio and PipeWire name the machine's own sound cards after their PCI slot.
bool isBuiltIn(const QAudioDevice &device)
{
    // Goes by the prefix of the id alone, so a USB microphone ("alsa_input.usb...") or an id from
    // another naming scheme counts as external.
    return device.id().startsWith("alsa_input.pci") || device.id().startsWith("alsa_input.platform");
}

AudioInputPort portOf(const QAudioDevice &device)
{
    return {device.id(), device.description(), isBuiltIn(device)};
}

class QtCaptureStream final : public QObject, public CaptureStream
{
public:
    QtCaptureStream(const QAudioDevice &device, AudioInputBackend *backend) : m_device(device), m_backend(backend)
    {
        // Float is tried first at the device's own rate and channel count, since drain can copy it
        // unchanged; otherwise Int16 is used, which drain scales. Nothing is resampled or mixed,
        // so callers must go by sampleRate() and channels().
        m_format = device.preferredFormat();
        m_format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(m_format)) {
            m_format = device.preferredFormat();
            m_format.setSampleFormat(QAudioFormat::Int16);
        }
    }
    ~QtCaptureStream() override { stop(); }

    int sampleRate() const override { return m_format.isValid() ? m_format.sampleRate() : 0; }
    int channels() const override { return m_format.channelCount(); }

    void start(FramesHandler handler) override
    {
        // Starting again ends the earlier capture first and drops its unfinished block, so samples
        // of two runs do not share a block.
        stop();
        m_handler = std::move(handler);
        m_source = std::make_unique<QAudioSource>(m_device, m_format);
        // The size is in bytes: one block of frames, each taking 8 bytes for stereo Float or 4 for
        // stereo Int16.
        m_source->setBufferSize(AudioInputBackend::tapFrames * m_format.bytesPerFrame());
        // Only a stop with an error, outside pause() and stop(), counts as an interruption. Those
        // two raise m_stopping because Qt can report the state change from inside their calls.
        QObject::connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (m_stopping)
                return;
            if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
                emit m_backend->streamInterrupted();
        });
        // The returned device belongs to the source, so it must not be deleted here and is gone
        // once m_source is.
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError) {
            m_source.reset();
            throw AudioError(QStringLiteral("AudioInput"), 1,
                             QStringLiteral("Audio input '%1' did not start").arg(m_device.description()));
        }
        QObject::connect(m_io, &QIODevice::readyRead, this, [this] { drain(); });
    }

    // Keeps the source, m_io and the samples in m_pending. start() does not resume this source; it
    // builds a new one.
    void pause() override
    {
        if (m_source) {
            m_stopping = true;
            m_source->suspend();
            m_stopping = false;
        }
    }

    void stop() override
    {
        if (!m_source)
            return;
        // The flag stays up until the source is gone, so no state change of this teardown reaches
        // the backend.
        m_stopping = true;
        m_source->stop();
        m_source.reset();
        m_io = nullptr;
        m_pending.clear();
        m_stopping = false;
    }

private:
    // Converts what Qt has ready to float, hands over whole blocks and keeps the rest for the next
    // call: with 2.5 blocks pending the handler runs twice and half a block stays. The span points
    // into m_pending, so a handler that needs the samples after it returns must copy them.
    void drain()
    {
        if (!m_io)
            return;
        const QByteArray bytes = m_io->readAll();
        const int bytesPerSample = m_format.bytesPerSample();
        const qsizetype count = bytes.size() / bytesPerSample;
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            const auto *samples = reinterpret_cast<const float *>(bytes.constData());
            m_pending.insert(m_pending.end(), samples, samples + count);
        } else {
            const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
            // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5; the largest value, 32767,
            // stays just under 1.0.
            for (qsizetype i = 0; i < count; ++i)
                m_pending.push_back(float(samples[i]) / 32768.0f);
        }
        const std::size_t block = std::size_t(AudioInputBackend::tapFrames) * std::size_t(channels());
        std::size_t offset = 0;
        while (m_pending.size() - offset >= block && m_handler) {
            m_handler(std::span<const float>(m_pending.data() + offset, block));
            offset += block;
        }
        // Erasing once after the loop moves the remainder to the front a single time instead of
        // once per block.
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(offset));
    }

    QAudioDevice m_device;
    AudioInputBackend *m_backend;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_io = nullptr;
    FramesHandler m_handler;
    std::vector<float> m_pending;
    bool m_stopping = false;
};

class QtAudioInputBackend final : public AudioInputBackend
{
public:
    explicit QtAudioInputBackend(std::shared_ptr<media::OtherAudio> otherAudio = nullptr)
        : m_otherAudio(std::move(otherAudio))
    {
        connect(&m_devices, &QMediaDevices::audioInputsChanged, this, &QtAudioInputBackend::checkInputs);
        // Qt 6.4 on PulseAudio updates its list of inputs without announcing it, so the list is
        // also watched here.
        m_known = inputIds();
        m_poll.setInterval(devicePollInterval);
        // The signal and the timer both lead to checkInputs, where the comparison with m_known
        // lets one change raise routeChanged once, whichever notices it first.
        connect(&m_poll, &QTimer::timeout, this, &QtAudioInputBackend::checkInputs);
        m_poll.start();
    }

    QList<AudioInputPort> availableInputs() override
    {
        QList<AudioInputPort> ports;
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            ports.append(portOf(device));
        return ports;
    }

    std::optional<AudioInputPort> defaultInput() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return std::nullopt;
        return portOf(device);
    }

    std::optional<AudioInputPort> currentInput() override
    {
        const QAudioDevice device = currentDevice();
        if (device.isNull())
            return std::nullopt;
        return portOf(device);
    }

    void setPreferredInput(const std::optional<QByteArray> &id) override
    {
        // An id that is not present now is refused and the earlier preference stays; nullopt
        // clears it. The choice takes effect at the next openStream or currentInput, without a
        // routeChanged.
        if (id && findDevice(*id).isNull())
            throw AudioError(QStringLiteral("AudioInput"), 2, QStringLiteral("Audio input is not available"));
        m_preferred = id;
    }

    // A PulseAudio client has no session of its own: what the session would do to other
    // programs' audio is done to their players and streams, and nothing can refuse it.
    void configureSession(AudioSessionCategory, std::uint32_t options) override
    {
        // The category plays no part here, and without m_otherAudio both session calls do nothing.
        if (m_otherAudio)
            m_otherAudio->begin(otherAudioTreatment(options));
    }
    void deactivateSession() override
    {
        if (m_otherAudio)
            m_otherAudio->end();
    }

    std::unique_ptr<CaptureStream> openStream() override
    {
        const QAudioDevice device = currentDevice();
        // Null tells the caller that there is no input at all, unlike a failed start, which
        // throws.
        if (device.isNull())
            return nullptr;
        return std::make_unique<QtCaptureStream>(device, this);
    }

private:
    static constexpr std::chrono::milliseconds devicePollInterval{250};

    static QList<QByteArray> inputIds()
    {
        QList<QByteArray> ids;
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            ids.append(device.id());
        return ids;
    }

    void checkInputs()
    {
        QList<QByteArray> ids = inputIds();
        // The lists are compared in order, so a mere reordering counts as a change too. m_known is
        // updated before the signal, so a slot that leads back here finds nothing new.
        if (ids == m_known)
            return;
        m_known = std::move(ids);
        emit routeChanged();
    }

    QAudioDevice findDevice(const QByteArray &id) const
    {
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            if (device.id() == id)
                return device;
        return {};
    }

    // The preferred input while it is there, else the default while it is there, else the first
    // input left (Qt keeps naming a default that has gone away).
    QAudioDevice currentDevice() const
    {
        // The id of an unplugged device is kept in m_preferred, so the device is chosen again once
        // it returns.
        if (m_preferred) {
            const QAudioDevice preferred = findDevice(*m_preferred);
            if (!preferred.isNull())
                return preferred;
        }
        const QAudioDevice fallback = QMediaDevices::defaultAudioInput();
        if (!fallback.isNull() && !findDevice(fallback.id()).isNull())
            return fallback;
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        return inputs.isEmpty() ? QAudioDevice() : inputs.first();
    }

    QMediaDevices m_devices;
    QTimer m_poll;
    QList<QByteArray> m_known;
    std::optional<QByteArray> m_preferred;
    std::shared_ptr<media::OtherAudio> m_otherAudio;
};

} // namespace

media::OtherAudioTreatment otherAudioTreatment(std::uint32_t options)
{
    // Mixing is tested first, so it wins when both bits are set; with neither bit set, other audio
    // is paused.
    if (options & sessionMixWithOthers)
        return media::OtherAudioTreatment::keepPlaying;
    if (options & sessionDuckOthers)
        return media::OtherAudioTreatment::lower;
    return media::OtherAudioTreatment::pause;
}

std::unique_ptr<AudioInputBackend> makeQtAudioInputBackend()
{
    return std::make_unique<QtAudioInputBackend>();
}

AudioInputBackendFactory qtAudioInputBackendFactory(std::shared_ptr<media::OtherAudio> otherAudio)
{
    // The backends made by one factory share otherAudio, which the captured pointer keeps alive as
    // long as the factory exists.
    return [otherAudio] { return std::make_unique<QtAudioInputBackend>(otherAudio); };
}

} // namespace sonavra
