/*
 * Paints a sky image for a preset, a given look or a moment of the day. For a moment, lightTimes()
 * estimates the light hours, skyPhase() turns the clock hour into a place in the cycle, and
 * dayCycle() blends the two neighbouring presets there. render() then paints gradient, glow and
 * tint into a layer and, when asked, resamples it through a still wave. The item itself only keeps
 * the inputs: its setters end in changed(), which marks the cached image stale so that
 * renderImage() is used again.
 */
#include "ui/components/AtmosphericSky.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sonavra {
namespace sky {

namespace {

constexpr double transition = 1.75; // h, the length of dawn and dusk

// The rows below are filled by position, so a field moved here must move in each row too; two
// swapped doubles would still compile.
struct PresetRow
{
    const char *top, *middle, *bottom, *glow;
    double glowOpacity, glowY, radiusH, radiusV;
    const char *tintStart, *tintEnd;
    double tintOpacity, amplitude, frequency;
};

// The row index is the preset number that dayCycle() and setPreset() use, so reordering rows
// changes which sky is shown.
const std::array<PresetRow, 5> presets = {{
    {"#000000", "#112D72", "#A887DC", "#E6C4E7", 0.62, 1.0, 1.45, 0.55, "#1999E8", "#A45BF2", 0.15, 4.2, 1.3},
    {"#01040B", "#09152F", "#302B59", "#5D4B91", 0.2, 0.8, 1.6, 0.75, "#0A3C78", "#5A2875", 0.08, 4.2, 1.3},
    {"#071426", "#315E82", "#FF9A61", "#FFB06B", 0.55, 0.82, 1.4, 0.7, "#168FDD", "#B75AEF", 0.1, 2.9, 1.3},
    {"#248BE5", "#70B8F4", "#DCEBFF", "#FFF4BC", 0.38, 0.78, 1.5, 0.8, "#1768EF", "#FFD45C", 0.08, 4.2, 0.75},
    {"#101D3A", "#775779", "#FF8A4D", "#FF9C5C", 0.5, 0.84, 1.5, 0.65, "#1C78D6", "#C24DE8", 0.12, 4.2, 0.75},
}};

// start + (target − start) × t, written so that t = 0 and t = 1 give the ends exactly.
double lerp(double a, double b, double t)
{
    return a * (1 - t) + b * t;
}

RGB lerp(const RGB &a, const RGB &b, double t)
{
    return {lerp(a.red, b.red, t), lerp(a.green, b.green, t), lerp(a.blue, b.blue, t)};
}

// Phase k/6 → (k+1)/6 at `progress`, held to the phase's end; none or less is its start.
double phase(int k, double progress)
{
    const double start = k / 6.0;
    // Written as a negated test so that NaN also lands on the start.
    if (!(progress > 0))
        return start;
    return start + ((k + 1) / 6.0 - start) * std::min(progress, 1.0);
}

// Moves `midnight` by a day so that it lies between `after` and `before`.
double placeMidnight(double midnight, double after, double before)
{
    // A solar midnight of 0.1 with dusk ending at 19.75 becomes 24.1; one of 23.9 with dawn
    // starting at 4.25 becomes -0.1.
    if (midnight < after)
        return midnight + 24;
    if (midnight > before)
        return midnight - 24;
    return midnight;
}

// Splits the night around solar midnight: 4/6 to 5/6 until `span` before it, 5/6 to 1 up to it, 0
// for `span` after it, then 0 to 1/6 until dawn starts. All hours must be on one continuous scale,
// so they may be below 0 or above 24.
double nightPhase(double h, double duskEnd, double midnight, double dawnStart, bool afterDusk)
{
    // A tenth of the night, at most an hour: a night from -1.6 to 3.65 lasts 5.25 h and gives
    // 0.525 h.
    const double span = std::min((dawnStart - duskEnd) * 0.1, 1.0);
    if (h < midnight - span)
        return phase(4, (h - duskEnd) / (midnight - span - duskEnd));
    if (h < midnight)
        return phase(5, (h - (midnight - span)) / span);
    if (h < midnight + span)
        return 0;
    if (afterDusk && h >= dawnStart)
        return 1 / 6.0;
    return phase(0, (h - (midnight + span)) / (dawnStart - (midnight + span)));
}

// The clamps matter because interpolated() doesn't limit its results, and fromRgbF() expects 0 to
// 1.
QColor colour(const RGB &c, double alpha = 1)
{
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

RGB RGB::fromHex(const QString &text)
{
    bool ok = false;
    const quint64 value = text.mid(1).toULongLong(&ok, 16);
    const quint64 v = ok ? value : 0;
    // "#FF9A61" gives 1, 154/255 and 97/255.
    return {double((v >> 16) & 0xFF) / 255.0, double((v >> 8) & 0xFF) / 255.0, double(v & 0xFF) / 255.0};
}

Sky Sky::preset(int index)
{
    const PresetRow &p = presets[size_t(std::clamp(index, 0, int(presets.size()) - 1))];
    Sky sky;
    sky.top = RGB::fromHex(QString::fromLatin1(p.top));
    sky.middle = RGB::fromHex(QString::fromLatin1(p.middle));
    sky.bottom = RGB::fromHex(QString::fromLatin1(p.bottom));
    sky.glow = RGB::fromHex(QString::fromLatin1(p.glow));
    sky.glowOpacity = p.glowOpacity;
    sky.glowCenter = QPointF(0.5, p.glowY);
    sky.glowRadius = QSizeF(p.radiusH, p.radiusV);
    sky.tintStart = RGB::fromHex(QString::fromLatin1(p.tintStart));
    sky.tintEnd = RGB::fromHex(QString::fromLatin1(p.tintEnd));
    sky.tintOpacity = p.tintOpacity;
    sky.amplitude = p.amplitude;
    sky.frequency = p.frequency;
    return sky;
}

Sky Sky::interpolated(const Sky &target, double t) const
{
    Sky out;
    out.top = lerp(top, target.top, t);
    out.middle = lerp(middle, target.middle, t);
    out.bottom = lerp(bottom, target.bottom, t);
    out.glow = lerp(glow, target.glow, t);
    out.glowOpacity = lerp(glowOpacity, target.glowOpacity, t);
    out.glowCenter = QPointF(lerp(glowCenter.x(), target.glowCenter.x(), t),
                             lerp(glowCenter.y(), target.glowCenter.y(), t));
    out.glowRadius = QSizeF(lerp(glowRadius.width(), target.glowRadius.width(), t),
                            lerp(glowRadius.height(), target.glowRadius.height(), t));
    out.tintStart = lerp(tintStart, target.tintStart, t);
    out.tintEnd = lerp(tintEnd, target.tintEnd, t);
    out.tintOpacity = lerp(tintOpacity, target.tintOpacity, t);
    out.amplitude = lerp(amplitude, target.amplitude, t);
    out.frequency = lerp(frequency, target.frequency, t);
    return out;
}

double hourOfDay(const QDateTime &date)
{
    const QTime time = date.time();
    return time.hour() + time.minute() / 60.0 + time.second() / 3600.0;
}

// Day length swings by 3.25 h around 12 h and peaks on day 172, which also stands in when the date
// is invalid.
LightTimes lightTimes(const QDateTime &date)
{
    const int ordinal = date.date().isValid() ? date.date().dayOfYear() : 172;
    const int n = ordinal > 0 ? ordinal : 172;
    // The daylight-saving offset is taken at noon, so each moment of a date gets the same light
    // times, even on the day the clocks change.
    QDateTime noon(date.date(), QTime(12, 0), date.timeZone());
    if (!noon.isValid())
        noon = date;
    const double dst = date.timeZone().isValid() ? date.timeZone().daylightTimeOffset(noon) : 0; // s
    const double b = (n - 81) * 2 * std::numbers::pi / 364;
    const double e = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b); // min
    const double length = 12 + 3.25 * std::cos((n - 172) * 2 * std::numbers::pi / 365.25);
    // Day 172 with one hour of daylight saving: e is -1.5 min, so solar noon is 13.025. With a
    // length of 15.25 h, sunrise is 5.4, sunset 20.65 and solar midnight 1.025.
    const double solarNoon = 12 + dst / 3600 - e / 60;
    double midnight = std::fmod(solarNoon + 12, 24.0);
    if (midnight < 0)
        midnight += 24;
    return {solarNoon - length / 2, solarNoon + length / 2, midnight};
}

// Tests the hour against the day's boundaries in rising order, so each branch may assume the
// earlier ones failed. With sunrise at 5.4, dawn starts at 3.65; at 4.525 it is half over and the
// phase is 0.25.
double skyPhase(const QDateTime &date)
{
    const double h = hourOfDay(date);
    const LightTimes today = lightTimes(date);
    const double r = today.sunrise;
    const double s = today.sunset;
    const double dawnStart = r - transition;
    if (h < dawnStart) {
        const QDateTime previous = date.addDays(-1).isValid() ? date.addDays(-1) : date;
        const LightTimes before = lightTimes(previous);
        // Before dawn the night began yesterday; subtracting 24 puts that dusk on today's clock,
        // so 22.4 becomes -1.6.
        const double duskEnd = before.sunset + transition - 24;
        const double midnight = placeMidnight(before.solarMidnight, duskEnd, dawnStart);
        return nightPhase(h, duskEnd, midnight, dawnStart, false);
    }
    if (h < r)
        return phase(1, (h - dawnStart) / transition);
    if (h < r + 1)
        return phase(2, h - r);
    // The sky holds still at the day preset from an hour after sunrise until sunset.
    if (h < s)
        return 0.5;
    if (h < s + transition)
        return phase(3, (h - s) / transition);
    const QDateTime next = date.addDays(1).isValid() ? date.addDays(1) : date;
    const LightTimes after = lightTimes(next);
    const double duskEnd = s + transition;
    // Tomorrow's dawn is put on today's clock by adding 24, as the night runs past the end of the
    // date.
    const double nextDawnStart = after.sunrise - transition + 24;
    const double midnight = placeMidnight(after.solarMidnight, duskEnd, nextDawnStart);
    return nightPhase(h, duskEnd, midnight, nextDawnStart, true);
}

Sky dayCycle(const QDateTime &date)
{
    // One preset for each sixth of the cycle; night stands on both sides of midnight, hence the
    // second 1.
    static constexpr std::array<int, 6> order = {0, 1, 2, 3, 4, 1};
    const double p = skyPhase(date);
    // Phase 1, the end of the last sixth, folds back to 0 here, which is the same midnight sky.
    double fraction = p - std::floor(p);
    if (fraction < 0)
        fraction += 1;
    const double x = 6 * fraction;
    const int i = std::clamp(int(std::floor(x)), 0, 5);
    const double f = x - i;
    // Smoothstep has no slope at either end, so the blend doesn't change speed abruptly at a
    // preset. Phase 0.25 gives x = 1.5, i = 1 and f = 0.5: halfway from night to sunrise.
    const double eased = f * f * (3 - 2 * f);
    return Sky::preset(order[size_t(i)]).interpolated(Sky::preset(order[size_t((i + 1) % 6)]), eased);
}

QImage render(const Sky &sky, QSize size, bool distort)
{
    if (size.isEmpty())
        return {};
    const double w = size.width();
    const double h = size.height();
    const double r = sky.amplitude / 20;
    // The enlarged layer overdraws the visible window by r × the size on every side.
    const int marginX = distort ? int(std::ceil(r * w)) : 0;
    const int marginY = distort ? int(std::ceil(r * h)) : 0;
    QImage layer(size.width() + 2 * marginX, size.height() + 2 * marginY, QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the layer is returned or its pixels are read.
        QPainter p(&layer);
        // Puts the origin at the visible window's corner, so the gradients span that window and
        // their end colours fill the margins.
        p.translate(marginX, marginY);
        const QRectF all(-marginX, -marginY, layer.width(), layer.height());

        QLinearGradient base(QPointF(0, 0), QPointF(0, h));
        base.setColorAt(0, colour(sky.top));
        base.setColorAt(0.55, colour(sky.middle));
        base.setColorAt(1, colour(sky.bottom));
        p.fillRect(all, base);

        const QPointF centre(sky.glowCenter.x() * w, sky.glowCenter.y() * h);
        // At least one pixel, since rx is a divisor below.
        const double rx = std::max(sky.glowRadius.width() * w, 1.0);
        const double ry = std::max(sky.glowRadius.height() * h, 1.0);
        p.save();
        // Screen can only lighten what is beneath, so the glow never darkens the base gradient.
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.setOpacity(std::clamp(sky.glowOpacity, 0.0, 1.0));
        p.translate(centre);
        // Flattens a circle of radius rx into an ellipse. At 400 × 800 with radii 1.45 and 0.55,
        // rx is 580, ry is 440 and the scale is about 0.76.
        p.scale(1, ry / rx);
        QRadialGradient glow(QPointF(0, 0), rx);
        glow.setColorAt(0, colour(sky.glow));
        glow.setColorAt(1, colour(sky.glow, 0));
        p.fillRect(QRectF(-rx, -rx, 2 * rx, 2 * rx), glow);
        // Drops the glow's shift and scale, which would otherwise distort the tint.
        p.restore();

        p.setCompositionMode(QPainter::CompositionMode_Overlay);
        p.setOpacity(std::clamp(sky.tintOpacity, 0.0, 1.0));
        QLinearGradient tint(QPointF(0, 0), QPointF(w, 0));
        tint.setColorAt(0, colour(sky.tintStart));
        tint.setColorAt(1, colour(sky.tintEnd));
        p.fillRect(all, tint);
    }
    if (!distort)
        return layer;

    // The still wave: each pixel reads from a point displaced by at most (r × w, r × h).
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const double twoPi = 2 * std::numbers::pi;
    const double f = sky.frequency;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const double v = y / h;
        for (int x = 0; x < size.width(); ++x) {
            const double u = x / w;
            // With amplitude 4.2, r is 0.21, so a 400-pixel width shifts by up to 84 pixels
            // sideways; the vertical shift is held to half of r × h.
            const double dx = r * w * std::sin(twoPi * f * v + 0.7 * std::sin(twoPi * f * u));
            const double dy = r * h * 0.5 * std::sin(twoPi * f * u + 1.1);
            // The nearest pixel is taken without blending; the clamp keeps the index inside the
            // row.
            const int sx = std::clamp(int(std::lround(x + marginX + dx)), 0, layer.width() - 1);
            const int sy = std::clamp(int(std::lround(y + marginY + dy)), 0, layer.height() - 1);
            line[x] = reinterpret_cast<const QRgb *>(layer.constScanLine(sy))[sx];
        }
    }
    return out;
}

} // namespace sky

AtmosphericSky::AtmosphericSky(QQuickItem *parent) : CachedImageItem(QSGTexture::Linear, parent) {}

void AtmosphericSky::setPreset(int preset)
{
    if (m_preset == preset)
        return;
    m_preset = preset;
    changed();
}

void AtmosphericSky::setTime(const QDateTime &time)
{
    if (m_time == time)
        return;
    m_time = time;
    changed();
}

void AtmosphericSky::setFixedSize(const QSizeF &size)
{
    if (m_fixedSize == size)
        return;
    m_fixedSize = size;
    // An invalid size means that none is fixed, so it isn't handed on as an implicit size.
    if (size.isValid())
        setImplicitSize(size.width(), size.height());
    changed();
}

void AtmosphericSky::setSky(const sky::Sky &sky)
{
    m_sky = sky;
    changed();
}

// A sky from setSky() comes first, then a preset of 0 or more, then the time. With no time set,
// the clock is read on each call, so the picture follows it only when it is drawn again.
sky::Sky AtmosphericSky::currentSky() const
{
    if (m_sky)
        return *m_sky;
    if (m_preset >= 0)
        return sky::Sky::preset(m_preset);
    return sky::dayCycle(m_time.isValid() ? m_time : QDateTime::currentDateTime());
}

// One signal serves all the properties, so a change to one makes bindings on the others, such as
// `distorted`, update as well.
void AtmosphericSky::changed()
{
    markDirty();
    emit skyChanged();
}

void AtmosphericSky::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // The base class marks the image stale when the size changes, so only the signal is left to
    // send here.
    CachedImageItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        emit skyChanged(); // the wave depends on the width
}

QImage AtmosphericSky::renderImage(QSize size) const
{
    return sky::render(currentSky(), size, distorted());
}

} // namespace sonavra
