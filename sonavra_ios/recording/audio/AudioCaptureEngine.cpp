/*
 * Captures the microphone on a thread of its own and passes buffers on as converted audio and as
 * waveform levels. Public calls are coroutines that post their work to that thread through
 * onEngine(), so they run there one after another. Continuations have to be set before start(),
 * because building a stream copies them, and stop() finishes and drops them. Single-shot timers
 * drive recovery: they debounce input changes, space rebuild attempts and notice a lost or silent
 * stream. The flags for observing, running, interrupted and reconfiguring decide which of these
 * events still count when they arrive.
 */
#include "recording/audio/AudioCaptureEngine.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "recording/audio/AudioProcessor.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <cmath>
#include <exception>

namespace sonavra {

namespace {

constexpr int maxRebuildAttempts = 3;
constexpr int waveformBuckets = 100;

// A value not stored as a boolean gives the fallback instead of being converted: the text "false"
// with a fallback of true yields true.
bool preferenceBool(const QVariant &value, bool fallback)
{
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

LogError logErrorOf(const std::exception &error)
{
    return LogError::from(error);
}

} // namespace

AudioCaptureError::AudioCaptureError(const QString &portName, const QString &message)
    : AudioError(QStringLiteral("AudioCaptureError"), 0, message), m_portName(portName)
{}

AudioCaptureError AudioCaptureError::hardwareNotReady(const QString &portName)
{
    return AudioCaptureError(portName,
                             QStringLiteral("Audio hardware '%1' not ready. Please try again.").arg(portName));
}

// The values share 0x2C; mix adds 0x01 and lower adds 0x02. Pause and automatic use the shared
// value unchanged, as does a value outside the enum.
std::uint32_t AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior behavior)
{
    switch (behavior) {
    case MediaPlaybackBehavior::mix:
        return 0x2D;
    case MediaPlaybackBehavior::lower:
        return 0x2E;
    case MediaPlaybackBehavior::auto_:
    case MediaPlaybackBehavior::pause:
        return 0x2C;
    }
    return 0x2C;
}

// Runs work on the engine thread and suspends the caller until the result is there. An exception
// thrown by work reaches the caller as if work had been called directly.
template <typename Work>
auto AudioCaptureEngine::onEngine(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome
    {
        // An optional cannot hold void, so work without a result stores a bool in its place.
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
        std::exception_ptr error;
    };
    // Held by both the job and this coroutine, so it lives until the later of them lets go.
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    auto job = [promise, work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                outcome.value = true;
            } else {
                outcome.value.emplace(work());
            }
        } catch (...) {
            // Exceptions must not escape into the engine's event loop, so they travel back inside
            // the outcome.
            outcome.error = std::current_exception();
        }
        promise->addResult(std::move(outcome));
        promise->finish();
    };
    // Queued even when called on the engine thread itself, so that jobs keep their posting order.
    QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

AudioCaptureEngine::AudioCaptureEngine(AudioInputBackendFactory backend, PreferenceReader preferences, Timing timing)
    : m_backendFactory(std::move(backend)), m_preferences(std::move(preferences)), m_timing(timing)
{
    if (!m_preferences)
        m_preferences = [](const QString &key) { return UserDefaults::appGroup().value(key); };
    qRegisterMetaType<HardwareChange>();
    m_thread.setObjectName(QStringLiteral("AudioCaptureEngine"));
    // Has no parent, since an object with a parent cannot be moved to another thread. Work aimed
    // at it runs on the engine thread.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // Timers have to be created and started on the thread that owns them, so the setup runs there.
    // The constructor blocks until it is done, and later calls find the backend and the timers
    // ready.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_backend = m_backendFactory();
            connect(m_backend.get(), &AudioInputBackend::routeChanged, m_context, [this] { scheduleHardwareChange(); });
            // A stream that stops by itself is an interruption, unless its input has gone away:
            // that is an input change, which the device list reports a little later.
            m_streamLossTimer = new QTimer(m_context);
            m_streamLossTimer->setSingleShot(true);
            connect(m_streamLossTimer, &QTimer::timeout, m_context, [this] {
                // The state may have changed while the timer ran, so it is checked again before
                // acting.
                if (!m_observing || !m_isRunning || m_interrupted || m_isReconfiguring)
                    return;
                if (currentInputPresent())
                    handleInterruptionBegan(true);
                else
                    scheduleHardwareChange();
            });
            connect(
                m_backend.get(), &AudioInputBackend::streamInterrupted, m_context,
                [this] {
                    // Waits one stall timeout before judging, which gives the device list time to
                    // drop an input that was unplugged.
                    if (m_observing && m_isRunning && !m_interrupted)
                        m_streamLossTimer->start(m_timing.stallTimeout);
                },
                Qt::QueuedConnection);
            m_hardwareTimer = new QTimer(m_context);
            m_hardwareTimer->setSingleShot(true);
            connect(m_hardwareTimer, &QTimer::timeout, m_context, [this] { handleHardwareChange(); });
            m_retryTimer = new QTimer(m_context);
            m_retryTimer->setSingleShot(true);
            connect(m_retryTimer, &QTimer::timeout, m_context, [this] { attemptRebuild(); });
            m_stallTimer = new QTimer(m_context);
            m_stallTimer->setSingleShot(true);
            // Each buffer restarts this timer in onFrames(), so it fires when buffers have stopped
            // for the stall timeout. A stream that has not delivered its first buffer is not
            // counted as stalled.
            connect(m_stallTimer, &QTimer::timeout, m_context, [this] {
                if (!m_observing || !m_isRunning || !m_delivered || m_interrupted || m_isReconfiguring)
                    return;
                if (!currentInputPresent()) {
                    scheduleHardwareChange(); // the input went away: not a suspension
                    return;
                }
                // Tells onFrames() to treat the next buffer as the end of the interruption. The
                // stream is left unpaused so that such a buffer can arrive.
                m_stalled = true;
                handleInterruptionBegan(false);
            });
        },
        Qt::BlockingQueuedConnection);
}

// Takes everything down on the engine thread, the stream before the backend that opened it; the
// timers are children of m_context and go with it. The blocking call would deadlock on the engine
// thread, so the engine has to be destroyed from another one.
AudioCaptureEngine::~AudioCaptureEngine()
{
    // Continuations are released, not finished.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            cancelObservers();
            tearDownStream();
            m_audioContinuation = {};
            m_waveformContinuation = {};
            m_interruptionContinuation = {};
            m_backend.reset();
            delete m_context;
            m_context = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Replaces the stored continuation only. A running stream keeps yielding to the copy it was built
// with until the next rebuild.
QCoro::Task<void> AudioCaptureEngine::setAudioContinuation(AudioContinuation continuation)
{
    auto work = [this, continuation] { m_audioContinuation = continuation; };
    co_await onEngine(std::move(work));
}

QCoro::Task<void> AudioCaptureEngine::setWaveformContinuation(WaveformContinuation continuation)
{
    auto work = [this, continuation] { m_waveformContinuation = continuation; };
    co_await onEngine(std::move(work));
}

// Read at each signal and not copied into the stream, so a new one takes effect at once.
QCoro::Task<void> AudioCaptureEngine::setInterruptionContinuation(InterruptionContinuation continuation)
{
    auto work = [this, continuation] { m_interruptionContinuation = continuation; };
    co_await onEngine(std::move(work));
}

QCoro::Task<void> AudioCaptureEngine::start(MediaPlaybackBehavior playbackBehavior, bool allowsRecordOnlyFallback)
{
    auto work = [this, playbackBehavior, allowsRecordOnlyFallback] {
        // Stored before the running check: start() on a running engine leaves the stream alone,
        // but the next rebuild uses the new behaviour.
        m_playbackBehavior = playbackBehavior;
        m_allowsRecordOnlyFallback = allowsRecordOnlyFallback;
        if (m_isRunning)
            return;
        // May throw, in which case the engine stays not running and no observer is active.
        rebuildEngine();
        m_isRunning = true;
        startObservers();
    };
    co_await onEngine(std::move(work));
}

QCoro::Task<void> AudioCaptureEngine::stop()
{
    auto work = [this] { doStop(); };
    co_await onEngine(std::move(work));
}

// Asks through the same queue as start() and stop(), so the answer reflects calls posted earlier.
QCoro::Task<bool> AudioCaptureEngine::isRunning()
{
    auto work = [this] { return m_isRunning; };
    bool running = co_await onEngine(std::move(work));
    co_return running;
}

QCoro::Task<QString> AudioCaptureEngine::currentInputDeviceName()
{
    auto work = [this] { return m_currentInputDeviceName; };
    QString name = co_await onEngine(std::move(work));
    co_return name;
}

QCoro::Task<MediaPlaybackBehavior> AudioCaptureEngine::playbackBehavior()
{
    auto work = [this] { return m_playbackBehavior; };
    MediaPlaybackBehavior behavior = co_await onEngine(std::move(work));
    co_return behavior;
}

void AudioCaptureEngine::configureSession(AudioSessionCategory category, std::uint32_t options)
{
    m_backend->configureSession(category, options);
}

// An unset preference counts as true. The first built-in port in the backend's list is chosen;
// when there is none, the preference is cleared and capture goes on with the backend's own choice.
void AudioCaptureEngine::applyInputPreference()
{
    const QVariant stored = m_preferences ? m_preferences(QStringLiteral("preferBuiltInMicrophone")) : QVariant();
    if (preferenceBool(stored, true)) {
        for (const AudioInputPort &port : m_backend->availableInputs()) {
            if (port.builtIn) {
                m_backend->setPreferredInput(port.id);
                return;
            }
        }
        Log::error(QStringLiteral("AudioCaptureEngine: built-in microphone is unavailable"));
        m_backend->setPreferredInput(std::nullopt);
    } else {
        m_backend->setPreferredInput(std::nullopt);
    }
}

// The fallback text matches the one in rebuildEngine(), so having no input both before and after a
// change compares as unchanged.
QString AudioCaptureEngine::currentInputPortName()
{
    const auto port = m_backend->currentInput();
    return port ? port->name : QStringLiteral("Unknown");
}

void AudioCaptureEngine::configureSessionAndInstallTap()
{
    try {
        configureSession(AudioSessionCategory::playAndRecord, sessionOptions(m_playbackBehavior));
    } catch (const Error &error) {
        // The record-only category is tried for this one error code and only if the caller of
        // start() allowed it; other errors pass on.
        if (!m_allowsRecordOnlyFallback || error.code() != qint64(cannotInterruptOthersOSStatus))
            throw;
        Log::error(QStringLiteral("AudioCaptureEngine: using record-only fallback for shortcut recording"));
        configureSession(AudioSessionCategory::record, recordOnlyOptions);
    }
    applyInputPreference();

    const QString portName = currentInputPortName();
    std::unique_ptr<CaptureStream> stream = m_backend->openStream();
    if (!stream || stream->sampleRate() <= 0 || stream->channels() <= 0)
        throw AudioCaptureError::hardwareNotReady(portName);
    // Stream and converter are built in locals, and the members are set only after the checks have
    // passed.
    std::unique_ptr<SampleRateConverter> converter;
    try {
        converter = std::make_unique<SampleRateConverter>(stream->sampleRate(), stream->channels());
    } catch (const AudioProcessorException &) {
        throw AudioCaptureError::hardwareNotReady(portName);
    }
    m_tapAudio = m_audioContinuation;
    m_tapWaveform = m_waveformContinuation;
    m_converter = std::move(converter);
    m_stream = std::move(stream);
    // Reset before the stream starts, so that the stall timer ignores the time until the first
    // buffer.
    m_delivered = false;
    // Comes last because the handler uses the converter and both tap continuations.
    m_stream->start([this](std::span<const float> interleaved) { onFrames(interleaved); });
}

// Stops the stream before releasing the converter and the taps its handler uses. Does nothing
// harmful when no stream exists.
void AudioCaptureEngine::tearDownStream()
{
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
    m_converter.reset();
    m_tapAudio = {};
    m_tapWaveform = {};
}

// Replaces the stream and ends an interruption by clearing its flags. On failure no half-built
// stream remains and the exception passes on; the remembered input name and id then keep their
// former values.
void AudioCaptureEngine::rebuildEngine()
{
    tearDownStream();
    m_interrupted = false;
    m_stalled = false;
    try {
        configureSessionAndInstallTap();
    } catch (...) {
        tearDownStream();
        throw;
    }
    // Read after the stream is open, because applying the preference may have changed the input.
    // Later input changes are judged against these two values.
    const auto port = m_backend->currentInput();
    m_currentInputDeviceName = port ? port->name : QStringLiteral("Unknown");
    m_currentInputId = port ? port->id : QByteArray();
}

void AudioCaptureEngine::onFrames(std::span<const float> interleaved)
{
    if (m_interrupted) {
        // A suspended source delivers again: the interruption is over. Rebuilding replaces
        // the stream whose handler this is, so it waits for the next turn of the loop.
        if (m_stalled) {
            // Cleared at once so that further buffers arriving before the queued call do not post
            // another one. Buffers during an interruption are dropped.
            m_stalled = false;
            QMetaObject::invokeMethod(
                m_context, [this] { handleInterruptionEnded(); }, Qt::QueuedConnection);
        }
        return;
    }
    m_delivered = true;
    if (m_observing)
        m_stallTimer->start(m_timing.stallTimeout);
    if (!m_tapAudio.isValid() || !m_tapWaveform.isValid() || !m_converter)
        return;
    // The span holds interleaved samples, so 960 samples in stereo are 480 frames.
    const std::size_t frames = interleaved.size() / std::size_t(m_converter->channels());
    if (auto converted = m_converter->convert(interleaved.data(), frames))
        m_tapAudio.yield(std::move(*converted));
    const Samples mono = AudioProcessor::monoSamples(interleaved, m_converter->channels());
    Samples levels = AudioProcessor::peakEnvelope(mono, waveformBuckets);
    // The square root lifts quiet levels for display: 0.04 becomes 0.2 and 0.25 becomes 0.5, while
    // 1 stays 1.
    for (float &level : levels)
        level = std::sqrt(level);
    m_tapWaveform.yield(std::move(levels));
}

// Compares ids, whereas handleHardwareChange() compares names.
bool AudioCaptureEngine::currentInputPresent()
{
    for (const AudioInputPort &port : m_backend->availableInputs())
        if (port.id == m_currentInputId)
            return true;
    return false;
}

void AudioCaptureEngine::startObservers()
{
    cancelObservers();
    m_observing = true;
}

void AudioCaptureEngine::cancelObservers()
{
    m_observing = false;
    if (m_hardwareTimer)
        m_hardwareTimer->stop();
    if (m_retryTimer)
        m_retryTimer->stop();
    if (m_streamLossTimer)
        m_streamLossTimer->stop();
    if (m_stallTimer)
        m_stallTimer->stop();
}

void AudioCaptureEngine::scheduleHardwareChange()
{
    // A burst of notifications gives one handling, a debounce interval after the last.
    if (m_observing)
        m_hardwareTimer->start(m_timing.hardwareDebounce);
}

void AudioCaptureEngine::handleHardwareChange()
{
    // The flag stays set between retries, so a change arriving then is dropped here; the pending
    // attempt reads the current input anyway.
    if (m_isReconfiguring)
        return;
    m_isReconfiguring = true;
    const QString portName = currentInputPortName();
    if (portName == m_currentInputDeviceName) {
        m_isReconfiguring = false;
        emit hardwareChangeHandled(HardwareChange::unchanged);
        return;
    }
    m_nextAttempt = 1;
    m_retryPort = portName;
    attemptRebuild();
}

void AudioCaptureEngine::attemptRebuild()
{
    // Clears the flag before leaving, or later input changes would be ignored.
    if (!m_isRunning) {
        m_isReconfiguring = false;
        return;
    }
    const int attempt = m_nextAttempt++;
    try {
        rebuildEngine();
        m_isReconfiguring = false;
        emit hardwareChangeHandled(HardwareChange::rebuilt);
        return;
    } catch (const std::exception &error) {
        m_lastRebuildError = QString::fromUtf8(error.what());
        if (attempt < maxRebuildAttempts) {
            // The wait grows with the attempt: one backoff after the first failure, two after the
            // second. The third failure ends capture.
            m_retryTimer->start(m_timing.rebuildBackoff * attempt);
            return;
        }
        Log::write(QStringLiteral("AudioCaptureEngine: Rebuild failed for ") + m_retryPort, logErrorOf(error));
    }
    // Capture cannot go on: say so, rather than leave the take recording silence.
    m_isRunning = false;
    cancelObservers();
    m_isReconfiguring = false;
    // Sent after the flags have settled. The audio and waveform continuations stay open until
    // stop() finishes them.
    signalInterruption({CaptureInterruption::Reason::rebuildFailed, m_lastRebuildError});
    emit hardwareChangeHandled(HardwareChange::failed);
}

void AudioCaptureEngine::signalInterruption(CaptureInterruption interruption)
{
    // Read before the interruption is moved into the continuation, as the signal still needs it.
    const int reason = int(interruption.reason);
    if (m_interruptionContinuation.isValid())
        m_interruptionContinuation.yield(std::move(interruption));
    emit interruptionSignalled(reason);
}

// With pauseStream the source is halted, so no buffer can end the interruption and it lasts until
// a rebuild or stop(). Without it, a stalled source may resume by itself.
void AudioCaptureEngine::handleInterruptionBegan(bool pauseStream)
{
    Log::info(QStringLiteral("AudioCaptureEngine: Interruption began"));
    m_interrupted = true;
    if (pauseStream && m_stream)
        m_stream->pause();
    m_stallTimer->stop();
    signalInterruption({CaptureInterruption::Reason::interrupted, {}});
}

// Reached through a queued call, so capture may have stopped or a rebuild may have begun
// meanwhile; then only the flag is cleared. Otherwise there is a single rebuild attempt, and its
// failure ends capture and is signalled without the retries used for input changes.
void AudioCaptureEngine::handleInterruptionEnded()
{
    Log::info(QStringLiteral("AudioCaptureEngine: Interruption ended"));
    m_interrupted = false;
    if (!m_isRunning || m_isReconfiguring)
        return;
    m_isReconfiguring = true;
    try {
        rebuildEngine();
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("AudioCaptureEngine: Failed to resume after interruption"), logErrorOf(error));
        m_isRunning = false;
        cancelObservers();
        signalInterruption({CaptureInterruption::Reason::rebuildFailed, QString::fromUtf8(error.what())});
    }
    m_isReconfiguring = false;
}

void AudioCaptureEngine::doStop()
{
    m_isRunning = false;
    cancelObservers();
    // The stream goes before the continuations are finished, so its handler does not yield into
    // finished ones.
    tearDownStream();
    m_isReconfiguring = false;
    m_interrupted = false;
    m_stalled = false;
    m_audioContinuation.finish();
    m_waveformContinuation.finish();
    m_interruptionContinuation.finish();
    // Dropped after finishing, so the next start() needs new continuations. These steps also run
    // when the engine was not running, which finishes continuations set without a start.
    m_audioContinuation = {};
    m_waveformContinuation = {};
    m_interruptionContinuation = {};
    m_backend->deactivateSession();
}

} // namespace sonavra
