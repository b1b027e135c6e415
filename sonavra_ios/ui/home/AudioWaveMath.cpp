/*
 * Computes the figures for drawing an audio wave: how many bars fit, how high and how opaque each
 * one is, and an overall level. Apart from currentPhase(), which reads the clock, results depend
 * only on the arguments. heights() converts its lists and leaves the work to barHeights(), which
 * picks a shape by state and then applies the same envelope and limits to every shape.
 */
#include "ui/home/AudioWaveMath.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonavra {

namespace {
// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr double kReferenceDate = 978307200.0;
} // namespace

AudioWaveMath::AudioWaveMath(QObject *parent) : QObject(parent) {}

int AudioWaveMath::barCount(double width, double barWidth, double barSpacing)
{
    const double pitch = barWidth + barSpacing;
    if (!(width > 0) || !(pitch > 0))
        return 0;
    // The last bar needs no gap after it, so one spacing is added to the width. Width 100 with
    // bars of 3 and gaps of 2 gives 102 / 5, so 20 bars, which take up 98.
    return int(std::floor((width + barSpacing) / pitch));
}

double AudioWaveMath::phase(double secondsSinceReference)
{
    // Advances by 10 radians per second and stays below 1000: 123.4 s gives 234.
    return std::fmod(secondsSinceReference * 10.0, 1000.0);
}

double AudioWaveMath::currentPhase()
{
    return phase(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDate);
}

bool AudioWaveMath::isLive(RecordingStateEnum::Value state)
{
    switch (state) {
    case RecordingStateEnum::Initializing:
    case RecordingStateEnum::Recording:
    case RecordingStateEnum::Processing:
    case RecordingStateEnum::Printing:
        return true;
    default:
        return false;
    }
}

std::vector<double> AudioWaveMath::barHeights(RecordingStateEnum::Value state, const std::vector<double> &samples,
                                              int count, double h, double p)
{
    if (count < 1)
        return {};
    const double n = double(count);
    const double lo = h * 0.025;
    std::vector<double> v(size_t(count), 0.0);
    switch (state) {
    case RecordingStateEnum::Initializing:
    case RecordingStateEnum::Processing:
    case RecordingStateEnum::Printing: {
        // Half the swing between the floor and a fifth of the height. For h = 40 the floor is 1
        // and a is 3.5, so the wave runs from 1 to 8, with two full periods across the bars.
        const double a = (h * 0.2 - lo) * 0.5;
        for (int i = 0; i < count; ++i)
            v[size_t(i)] = a * std::sin(p + double(i) * 4.0 * std::numbers::pi / n) + (a + lo);
        break;
    }
    case RecordingStateEnum::Recording: {
        const size_t k = samples.size();
        for (int i = 0; i < count; ++i) {
            if (k == 0) {
                v[size_t(i)] = lo;
                continue;
            }
            // Spreads the samples over the bars whatever their number: with 100 samples and 40
            // bars, bar 3 takes sample 7. The upper bound keeps the index inside the list.
            const size_t j = std::min(size_t(std::floor(double(i) * double(k) / n)), k - 1);
            v[size_t(i)] = 2.0 * h * samples[j];
        }
        break;
    }
    // The values stay 0 here, and the clamp below lifts them to the floor, which gives a flat
    // line.
    default:
        break;
    }
    for (int i = 0; i < count; ++i) {
        // The envelope is 0 at the first bar and peaks near the middle. Because of the added 4 it
        // does not fall back to 0 at the end: the last of 60 bars keeps about 0.24.
        const double envelope = std::sin(double(i) * std::numbers::pi / (n + 4.0));
        v[size_t(i)] = std::clamp(v[size_t(i)] * envelope, lo, h);
    }
    return v;
}

QList<double> AudioWaveMath::heights(RecordingStateEnum::Value state, const QList<qreal> &samples, int count,
                                     double componentHeight, double phase)
{
    const std::vector<double> values(samples.begin(), samples.end());
    const std::vector<double> result = barHeights(state, values, count, componentHeight, phase);
    return QList<double>(result.begin(), result.end());
}

double AudioWaveMath::barOpacity(double height, double componentHeight)
{
    if (!(componentHeight > 0))
        return 0.1;
    // A bar at half height gets 0.7, and from 80% of the height on it is fully opaque.
    return std::max(std::min(height / componentHeight + 0.2, 1.0), 0.1);
}

double AudioWaveMath::audioLevel(const QList<qreal> &samples)
{
    double loudest = 0;
    for (qreal sample : samples)
        loudest = std::max(loudest, std::abs(double(sample)));
    // A loudest sample of 0.2 gives 0.5, and 0.4 already reaches the full level.
    return std::clamp(loudest * 2.5, 0.0, 1.0);
}

} // namespace sonavra
