/*
 * Reads and changes the sound server's playback streams through libpulse's asynchronous API, made
 * to act synchronously by running a private main loop on the calling thread. list() and
 * setVolume() each build a Connection, start one operation and hand it to finish(), which runs the
 * loop while a callback fills a local variable of the caller. Connecting and the operation draw on
 * one shared deadline. otherAudioPlaying() filters what list() returns, while lowered() is plain
 * arithmetic that needs no server.
 */
#include "platform/media/PulseStreams.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>

#include <QByteArray>

#include <functional>

namespace sonavra::media {

namespace {

// One connection to the server on a private main loop, driven until a deadline.
class Connection
{
public:
    explicit Connection(std::chrono::milliseconds timeout) : m_deadline(std::chrono::steady_clock::now() + timeout)
    {
        m_loop = pa_mainloop_new();
        // Each early return leaves m_ready false, and the destructor releases whatever had been
        // made by then.
        if (!m_loop)
            return;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "sonavra");
        if (!m_context)
            return;
        // Without this flag libpulse may start a server of its own when none is running.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        // A failed or terminated state ends the wait too, so a refused connection need not use up
        // the timeout. That is why the state is read once more afterwards.
        m_ready = runUntil([this] {
                      const pa_context_state_t state = pa_context_get_state(m_context);
                      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                  })
                  && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    ~Connection()
    {
        // The context uses the loop's API, so it has to go before the loop is freed.
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }

    // Runs the loop until the operation is done; false when it failed or the time ran out.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        // An operation also stops running when it is cancelled, for instance by a lost connection,
        // so the final state must be tested as well.
        const bool done = runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; })
                          && pa_operation_get_state(operation) == PA_OPERATION_DONE;
        // Once cancelled, the operation no longer calls its callback, whose userdata points at a
        // local variable of the caller.
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

private:
    bool runUntil(const std::function<bool()> &done)
    {
        while (!done()) {
            const auto left = m_deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return false;
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            // Waits at most 100 ms per round, in microseconds, before looking at the deadline
            // again: 1.5 s left gives 100000, 40 ms left gives 40000.
            if (pa_mainloop_prepare(m_loop, int(std::min<long long>(us, 100000))) < 0 || pa_mainloop_poll(m_loop) < 0
                || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    std::chrono::steady_clock::time_point m_deadline;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

struct Listing
{
    QList<PlaybackStream> streams;
};

void addStream(pa_context *, const pa_sink_input_info *info, int eol, void *userdata)
{
    // The list ends with an extra call that has eol set and carries no stream.
    if (eol || !info)
        return;
    PlaybackStream stream;
    stream.index = info->index;
    stream.corked = info->corked != 0;
    if (const char *pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
        bool ok = false;
        const qint64 value = QByteArray(pid).toLongLong(&ok);
        stream.processId = ok ? value : -1;
    }
    if (const char *name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME))
        stream.application = QString::fromUtf8(name);
    for (std::uint8_t c = 0; c < info->volume.channels; ++c)
        stream.volume << info->volume.values[c];
    static_cast<Listing *>(userdata)->streams << stream;
}

void noteSuccess(pa_context *, int success, void *userdata)
{
    *static_cast<bool *>(userdata) = success != 0;
}

} // namespace

PulseStreams::PulseStreams(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

std::optional<QList<PlaybackStream>> PulseStreams::list() const
{
    Connection connection(m_timeout);
    if (!connection.ready())
        return std::nullopt;
    Listing listing;
    if (!connection.finish(pa_context_get_sink_input_info_list(connection.context(), &addStream, &listing)))
        return std::nullopt;
    return listing.streams;
}

bool PulseStreams::setVolume(std::uint32_t index, const QList<std::uint32_t> &volume) const
{
    // A longer list would run past the fixed array in pa_cvolume.
    if (volume.isEmpty() || volume.size() > PA_CHANNELS_MAX)
        return false;
    pa_cvolume value;
    pa_cvolume_init(&value);
    value.channels = std::uint8_t(volume.size());
    for (int c = 0; c < volume.size(); ++c)
        value.values[c] = std::min<std::uint32_t>(volume[c], PA_VOLUME_MAX);
    Connection connection(m_timeout);
    if (!connection.ready())
        return false;
    bool success = false;
    // finish() tells only that the reply arrived; success, read after it, tells whether the server
    // accepted the volume.
    return connection.finish(
               pa_context_set_sink_input_volume(connection.context(), index, &value, &noteSuccess, &success))
           && success;
}

bool PulseStreams::otherAudioPlaying(qint64 ownProcessId) const
{
    const auto streams = list();
    // An unreachable server counts as silence.
    if (!streams)
        return false;
    // A stream without a usable process id is listed as -1, so it counts as another program's for
    // any real ownProcessId.
    for (const PlaybackStream &stream : *streams)
        if (!stream.corked && stream.processId != ownProcessId)
            return true;
    return false;
}

QList<std::uint32_t> PulseStreams::lowered(const QList<std::uint32_t> &volume, double decibels)
{
    // PulseAudio's volume scale is cubic, so -15 dB becomes a factor of about 36854 out of 65536.
    // A channel at 32768 then ends up at 18427, and the balance between channels is kept.
    const pa_volume_t factor = pa_sw_volume_from_dB(decibels);
    QList<std::uint32_t> result;
    for (std::uint32_t value : volume)
        result << pa_sw_volume_multiply(value, factor);
    return result;
}

} // namespace sonavra::media
