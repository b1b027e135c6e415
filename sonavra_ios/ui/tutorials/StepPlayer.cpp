/*
 * Runs a chain of timers: start() schedules the delay, each firing enters a step, and enter()
 * schedules the rest that leads to the next one. m_next carries the position between firings and
 * tells stop() which steps are still owed. No run starts before componentComplete(), and the
 * property setters return early on an unchanged value, so their signals mean real changes.
 */
#include "ui/tutorials/StepPlayer.h"

namespace sonavra {

namespace {
Clock *g_clock = nullptr;
}

void StepPlayer::setClock(Clock *clock)
{
    g_clock = clock;
}

Clock &StepPlayer::clock()
{
    return g_clock ? *g_clock : Clock::system();
}

StepPlayer::StepPlayer(QObject *parent) : QObject(parent), m_clock(clock()) {}

StepPlayer::~StepPlayer() = default;

void StepPlayer::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
    // Until the QML object is complete only the flag is kept, since its other properties may not
    // be set yet; componentComplete() then starts the run.
    if (!m_complete)
        return;
    stop();
    if (m_running)
        start();
}

void StepPlayer::setDurations(const QList<int> &durations)
{
    if (m_durations == durations)
        return;
    m_durations = durations;
    emit durationsChanged();
}

void StepPlayer::setStartDelay(int ms)
{
    if (m_startDelay == ms)
        return;
    m_startDelay = ms;
    emit startDelayChanged();
    // totalDuration includes the delay and notifies through this signal.
    emit durationsChanged();
}

void StepPlayer::setInitialStep(int step)
{
    if (m_initialStep == step)
        return;
    m_initialStep = step;
    emit initialStepChanged();
    // After completion a new initial step shows only at the next start, or at a stop that resets.
    if (!m_complete)
        m_step = step;
}

void StepPlayer::setResetOnStop(bool reset)
{
    if (m_resetOnStop == reset)
        return;
    m_resetOnStop = reset;
    emit resetOnStopChanged();
}

void StepPlayer::setSuppressed(bool suppressed)
{
    if (m_suppressed == suppressed)
        return;
    m_suppressed = suppressed;
    emit suppressedChanged();
}

int StepPlayer::passDuration() const
{
    int sum = 0;
    // Negative durations count as zero, as scheduleRest() treats them.
    for (int ms : m_durations)
        sum += qMax(0, ms);
    return sum;
}

void StepPlayer::componentComplete()
{
    m_complete = true;
    if (m_step != m_initialStep)
        setStep(m_initialStep);
    if (m_running)
        start();
}

void StepPlayer::start()
{
    if (m_suppressed || m_durations.isEmpty())
        return;
    setPlaying(true);
    setStep(m_initialStep);
    m_next = -1;
    scheduleRest(m_startDelay);
}

// The pending wait ends early: the rest of the pass is entered back to back, then the run ends.
void StepPlayer::stop()
{
    if (!m_playing)
        return;
    m_timer.reset();
    // While resting on step 1 of four, m_next is 2, so steps 2 and 3 are entered; during the start
    // delay it is -1 and none are.
    if (m_next >= 0) {
        for (int s = m_next; s < m_durations.size(); ++s)
            setStep(s);
    }
    m_next = -1;
    setPlaying(false);
    if (m_resetOnStop)
        setStep(m_initialStep);
}

void StepPlayer::enter(int step)
{
    setStep(step);
    // After the last step this equals the number of durations, which the timer wraps to 0.
    m_next = step + 1;
    scheduleRest(m_durations.at(step));
}

void StepPlayer::scheduleRest(int ms)
{
    m_timer = m_clock.schedule(std::chrono::milliseconds(qMax(0, ms)), [this] {
        // The timer that calls us stays alive until the next one has fired.
        m_spent = std::move(m_timer);
        // A new pass starts only from the end of the previous one (or of the start delay).
        const int next = (m_next < 0 || m_next >= m_durations.size()) ? 0 : m_next;
        enter(next);
    });
}

void StepPlayer::setStep(int step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit stepChanged();
}

void StepPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

} // namespace sonavra
