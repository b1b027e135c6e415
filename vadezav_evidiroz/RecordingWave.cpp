/*
 * Computes the bar heights of the recording meter from a level, a live flag and a clock. The model
 * reads level and time once per call, then each bar gets its own factor, which is scaled to the
 * given height.
 */
#include "RecordingWave.h"

#include "shell/bridge/AudioLevel.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace keyboard {

namespace wave {

double barFactor(int i, int n, float level, bool live, double t)
{
    const double mid = (n - 1) / 2.0;
    // Distance from the middle, 0 to 1: with 6 bars mid is 2.5, so the outer bars get 1 and an
    // envelope of 0.45. A single bar divides 0 by 0, which the NaN checks below and in barHeight
    // absorb.
    const double u = std::abs(i - mid) / mid;
    const double envelope = 1.0 - 0.55 * u * u;
    if (!live)
        return (std::sin(t * 1.6 + i * 0.35) * 0.5 + 0.5) * (envelope * 0.45) + 0.2;
    // Levels from 0.625 up count as full; a negative or NaN level leaves the 0.15 floor.
    const double amplitude = level >= 0 ? envelope * (std::min(double(level) * 1.6, 1.0) * 0.85) : 0.0;
    const double wobble = (std::sin(t * 8 + i * 2.7) + std::sin(t * 6.5 + i * 4.1)) * 0.5 * 0.5 + 0.5;
    const double factor = wobble * amplitude + 0.15;
    if (std::isnan(factor) || factor >= 1.0)
        return 1.0;
    return std::max(factor, 0.15);
}

double barHeight(double factor, double height)
{
    const double h = height * factor;
    return std::isnan(h) ? 2.0 : std::max(h, 2.0);
}

} // namespace wave

RecordingWaveModel::RecordingWaveModel(QObject *parent)
    : QObject(parent), m_levelSource([] { return sonavra::AudioLevel::shared().read(); }), m_clock([] {
        static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        return (QDateTime::currentMSecsSinceEpoch() - reference) / 1000.0;
    })
{}

QVariantList RecordingWaveModel::heights(qreal height) const
{
    const auto [level, live] = m_levelSource();
    const double t = m_clock();
    QVariantList list;
    for (int i = 0; i < m_barCount; ++i)
        list.append(wave::barHeight(wave::barFactor(i, m_barCount, level, live, t), height));
    return list;
}

} // namespace keyboard
