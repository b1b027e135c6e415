/*
 * Counts the PulseAudio sources on request and watches the server for changes. The two halves
 * share no state: list() blocks on a loop of its own, while an AudioSources object keeps a
 * threaded loop whose callbacks run on another thread. Those callbacks only queue calls to the
 * object's own thread, where changed() is emitted and the retry timer lives. A lost connection
 * goes through lost() and the timer back to connectToServer(), which replaces the context. The
 * context is touched only under the loop's lock or inside its callbacks.
 */
#include "ui/onboarding/AudioSources.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <pulse/pulseaudio.h>

namespace sonavra {

namespace {

constexpr const char *clientName = "Sonavra";

// Filled in by addSource. `done` tells a finished listing without any sources from one that was
// cut short.
struct Listing
{
    AudioSources::Count count;
    bool done = false;
};

void addSource(pa_context *, const pa_source_info *info, int last, void *data)
{
    auto *listing = static_cast<Listing *>(data);
    // The server calls once per source and then a last time with `last` set and no source to
    // count.
    if (last) {
        listing->done = true;
        return;
    }
    if (!info)
        return;
    // A monitor names the output it records; a source of its own has PA_INVALID_INDEX here.
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        ++listing->count.monitors;
    else
        ++listing->count.inputs;
}

} // namespace

AudioSources::Count AudioSources::list(int timeoutMs)
{
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return {};
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), clientName);
    Listing listing;
    pa_operation *operation = nullptr;
    QElapsedTimer timer;
    timer.start();
    // PA_CONTEXT_NOAUTOSPAWN keeps the question from starting a sound server that is not running.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // Each pass waits at most 50 ms (the loop takes microseconds), so the default bound of
        // 2000 ms is overrun by about one step.
        while (!listing.done && timer.elapsed() < timeoutMs) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            // Asked once, when the context is ready; asking again on a later pass would count the
            // sources twice.
            if (state == PA_CONTEXT_READY && !operation)
                operation = pa_context_get_source_info_list(context, addSource, &listing);
            // Wait for the server in short steps, so the bound holds.
            if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0
                || pa_mainloop_dispatch(loop) < 0)
                break;
        }
    }
    // The operation holds a pointer to the local `listing`, so it is cancelled before that goes
    // away. The context goes before the loop whose API it uses.
    if (operation) {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    listing.count.known = listing.done;
    // A listing that did not finish is dropped whole, so a caller gets no partial numbers, only
    // `known` false.
    return listing.done ? listing.count : Count{};
}

AudioSources::AudioSources(QObject *parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &AudioSources::connectToServer);
    m_loop = pa_threaded_mainloop_new();
    // Without a running loop nothing connects and the retry timer is not started, so changed()
    // does not come.
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0)
        return;
    connectToServer();
}

// Runs at the start and on each timeout of the retry timer. The lock keeps the loop's thread out
// of the callbacks while the context is swapped.
void AudioSources::connectToServer()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_context) {
        // Disconnecting ends the old context, which would report PA_CONTEXT_TERMINATED to
        // stateChanged and schedule another retry, so the callbacks are taken off first.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
    if (m_context) {
        pa_context_set_state_callback(m_context, &AudioSources::stateChanged, this);
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context *, pa_subscription_event_type_t event, uint32_t, void *self) {
                // One number carries both what changed and how: a removed source arrives as 0x21,
                // which splits into the source facility 0x01 and the removal 0x20.
                const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
                const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
                // A source that only changes (volume, a stream opening it) leaves the count alone.
                const bool sourceCameOrWent = facility == PA_SUBSCRIPTION_EVENT_SOURCE
                                              && type != PA_SUBSCRIPTION_EVENT_CHANGE;
                if (sourceCameOrWent || facility == PA_SUBSCRIPTION_EVENT_SERVER)
                    QMetaObject::invokeMethod(static_cast<AudioSources *>(self), &AudioSources::changed,
                                              Qt::QueuedConnection);
            },
            this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
    if (!m_context)
        m_retry.start();
}

void AudioSources::lost()
{
    emit changed();
    // A retry that is already waiting keeps its time instead of being pushed back.
    if (!m_retry.isActive())
        m_retry.start();
}

// On the server's thread.
void AudioSources::stateChanged(pa_context *context, void *self)
{
    auto *sources = static_cast<AudioSources *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        // A subscription belongs to its context, so each new connection has to ask again.
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation *operation = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(operation);
        // A server that came up after the page brings its sources with it.
        QMetaObject::invokeMethod(sources, &AudioSources::changed, Qt::QueuedConnection);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Queued because a QTimer can only be started on its own thread, and so that the context
        // is not replaced from within its own callback.
        QMetaObject::invokeMethod(sources, &AudioSources::lost, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

AudioSources::~AudioSources()
{
    m_retry.stop();
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    // The lock must be released before the stop, which waits for the loop's thread to end; only
    // then can the loop be freed.
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

} // namespace sonavra
