#pragma once

#include "ui/components/CachedImageItem.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The sky artwork: a three-colour vertical gradient, a soft elliptical glow near the horizon
// and a faint horizontal tint, bent by a still wave. Drawn anew only when its sky or its size
// changes; there is no animation.
namespace sky {

struct RGB
{
    double red = 0;   // 0…1
    double green = 0; // 0…1
    double blue = 0;  // 0…1

    // Drops the first character ("#") and reads the rest as one hexadecimal number (0 when it
    // cannot be read): bits 16–23 red, 8–15 green, 0–7 blue. No three-digit shorthand.
    static RGB fromHex(const QString &text);
    bool operator==(const RGB &) const = default;
};

struct Sky
{
    RGB top;
    RGB middle; // at 0.55 of the height
    RGB bottom;
    RGB glow;
    double glowOpacity = 0;
    QPointF glowCenter; // unit point of the visible sky
    QSizeF glowRadius;  // half the glow's extent, as fractions of width and height
    RGB tintStart;      // leading edge
    RGB tintEnd;        // trailing edge
    double tintOpacity = 0;
    double amplitude = 0; // wave strength; the overdraw margin is amplitude / 20 a side
    double frequency = 0;

    // Presets 0 midnight, 1 night, 2 sunrise, 3 day, 4 dusk (indices outside clamp).
    static Sky preset(int index);
    // Every one of the 26 numbers moved (target − this) × t; no clamping.
    Sky interpolated(const Sky &target, double t) const;
    bool operator==(const Sky &) const = default;
};

struct LightTimes
{
    double sunrise = 0; // clock hours of the date
    double sunset = 0;
    double solarMidnight = 0; // 0…24
};

// Hour + minute / 60 + second / 3600 in the date's own time zone.
double hourOfDay(const QDateTime &date);
// Approximate sunrise, sunset and solar midnight without a position: day length from the day
// of the year, solar noon from the equation of time and the zone's daylight-saving offset.
LightTimes lightTimes(const QDateTime &date);
// The moment's place in the day cycle, 0…1: 0 solar midnight, 1/6 dawn start, 2/6 sunrise,
// 0.5 the day, 4/6 the end of dusk.
double skyPhase(const QDateTime &date);
// The sky of that moment, blended between the presets.
Sky dayCycle(const QDateTime &date);

// Draws `sky` at `size`; the wave bends it when `distort`. Every sample stays within
// amplitude / 20 of the size from where it would be undistorted.
QImage render(const Sky &sky, QSize size, bool distort);

} // namespace sky

class AtmosphericSky : public sonavra::CachedImageItem
{
    Q_OBJECT
    QML_ELEMENT
    // A preset 0…4; -1 (the default) shows the sky of `time`.
    Q_PROPERTY(int preset READ preset WRITE setPreset NOTIFY skyChanged)
    // The moment whose day-cycle sky is shown when no preset is set (now when not given).
    Q_PROPERTY(QDateTime time READ time WRITE setTime NOTIFY skyChanged)
    // When set, the sky is drawn at this size without the wave.
    Q_PROPERTY(QSizeF fixedSize READ fixedSize WRITE setFixedSize NOTIFY skyChanged)
    Q_PROPERTY(bool distorted READ distorted NOTIFY skyChanged)

public:
    explicit AtmosphericSky(QQuickItem *parent = nullptr);

    int preset() const { return m_preset; }
    void setPreset(int preset);
    QDateTime time() const { return m_time; }
    void setTime(const QDateTime &time);
    QSizeF fixedSize() const { return m_fixedSize; }
    void setFixedSize(const QSizeF &size);
    // The wave runs only without a fixed size and once the item has been measured.
    bool distorted() const { return !m_fixedSize.isValid() && width() > 0; }
    // The sky drawn now.
    sky::Sky currentSky() const;
    void setSky(const sky::Sky &sky);

signals:
    void skyChanged();

protected:
    QImage renderImage(QSize size) const override;
    // A fixed size is drawn centred in the item, clipped to the visible window.
    QSizeF imageSize() const override { return m_fixedSize.isValid() ? m_fixedSize : size(); }
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changed();

    int m_preset = -1;
    QDateTime m_time;
    QSizeF m_fixedSize;
    std::optional<sky::Sky> m_sky;
};

} // namespace sonavra
