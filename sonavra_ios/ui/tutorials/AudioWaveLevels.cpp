/*
 * Computes the heights of a row of bars that move like a travelling sine wave. Every bar has a
 * base height, and the wave adds an offset that depends on time and on the bar's index. A changed
 * input recomputes all levels at once, and while running a timer moves the time forward frame by
 * frame through the same path. Time comes from the StepPlayer clock at the start and from fixed
 * steps afterwards.
 */
#include "ui/tutorials/AudioWaveLevels.h"

#include "ui/tutorials/StepPlayer.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace sonavra {

AudioWaveLevels::AudioWaveLevels(QObject *parent) : QObject(parent), m_clock(StepPlayer::clock())
{
    // The wave's time is counted in seconds from the start of 2001 in UTC; dividing by 1000.0
    // keeps the fraction, so the phase isn't cut to whole seconds.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    m_time = reference.msecsTo(m_clock.wallTime()) / 1000.0;
}

AudioWaveLevels::~AudioWaveLevels() = default;

qreal AudioWaveLevels::level(const QList<qreal> &baseHeights, int index, qreal amplitude, qreal speed, double time)
{
    // Bars beyond the list reuse its last height: with three heights, index 5 takes the one at
    // index 2. An empty list gives the floor. The index must not be negative.
    const qreal base = baseHeights.isEmpty() ? floor : baseHeights.at(qMin<qsizetype>(index, baseHeights.size() - 1));
    // Each bar is 0.4 radians ahead of the one before. At time 0 with amplitude 10, bar 5 is moved
    // by 10 * sin(2.0), about 9.1.
    const qreal v = base + amplitude * std::sin(speed * time + 0.4 * index);
    if (v < floor)
        return floor;
    if (v >= ceiling)
        return ceiling;
    return v;
}

void AudioWaveLevels::setBarCount(int count)
{
    count = qMax(0, count);
    if (m_barCount == count)
        return;
    m_barCount = count;
    // Goes out before the levels are recomputed, so a handler that needs the new levels has to
    // wait for levelsChanged. The other input setters do the same.
    emit inputsChanged();
    recompute();
}

void AudioWaveLevels::setBaseHeights(const QList<qreal> &heights)
{
    if (m_baseHeights == heights)
        return;
    m_baseHeights = heights;
    emit inputsChanged();
    recompute();
}

QVariantList AudioWaveLevels::baseHeightList() const
{
    QVariantList out;
    for (qreal h : m_baseHeights)
        out.append(h);
    return out;
}

void AudioWaveLevels::setBaseHeightList(const QVariantList &heights)
{
    QList<qreal> values;
    for (const QVariant &h : heights)
        values.append(h.toDouble());
    setBaseHeights(values);
}

void AudioWaveLevels::setWobbleAmplitude(qreal amplitude)
{
    if (m_amplitude == amplitude)
        return;
    m_amplitude = amplitude;
    emit inputsChanged();
    recompute();
}

void AudioWaveLevels::setWobbleSpeed(qreal speed)
{
    if (m_speed == speed)
        return;
    m_speed = speed;
    emit inputsChanged();
    recompute();
}

void AudioWaveLevels::setTime(double seconds)
{
    if (m_time == seconds)
        return;
    m_time = seconds;
    recompute();
}

void AudioWaveLevels::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
    // Drops the pending frame. The time is left alone, so a later start carries on from the same
    // phase.
    m_timer.reset();
    if (running)
        m_timer = m_clock.schedule(std::chrono::milliseconds(frameInterval), [this] { tick(); });
}

void AudioWaveLevels::tick()
{
    // The timer that has just fired is set aside, so assigning the next one doesn't destroy it
    // while its callback is still running. It is let go on the following tick.
    m_spent = std::move(m_timer);
    // Adds the nominal interval, not the time really passed: 50 ms would add 0.05 s. Late frames
    // slow the wave down instead of making it jump.
    setTime(m_time + frameInterval / 1000.0);
    m_timer = m_clock.schedule(std::chrono::milliseconds(frameInterval), [this] { tick(); });
}

void AudioWaveLevels::recompute()
{
    QList<qreal> levels;
    levels.reserve(m_barCount);
    for (int i = 0; i < m_barCount; ++i)
        levels.append(level(m_baseHeights, i, m_amplitude, m_speed, m_time));
    m_levels = levels;
    emit levelsChanged();
}

} // namespace sonavra
