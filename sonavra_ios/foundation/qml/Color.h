#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QString>

#include <functional>

namespace sonavra {

enum class Appearance { unspecified, light, dark };

// A colour given by two hex texts, parsed again each time it is resolved.
struct DynamicColor
{
    QString dark;
    QString light;

    QColor resolve(Appearance appearance) const;
    // Resolved against the display's current appearance.
    QColor current() const;
};

struct Color
{
    // "#RRGGBB", "#RRGGBBAA" (opacity last) or "#RGB"; characters that are neither letters nor
    // digits are trimmed from both ends. Any other length gives opaque black. Never fails.
    // QColor's own parser reads eight digits as #AARRGGBB, so this one is ours.
    static QColor fromHex(const QString &text);
    static DynamicColor dynamic(const QString &dark, const QString &light);

    // The display's appearance. The default asks the application palette (dark when its
    // window colour is dark); tests and the appearance preference replace it.
    static Appearance currentAppearance();
    static void setAppearanceSource(std::function<Appearance()> source);

    static const DynamicColor &primaryLabel();
    static const DynamicColor &secondaryLabel();
    static const DynamicColor &tertiaryLabel();
    static const DynamicColor &quaternaryLabel();
    static const DynamicColor &mutedLabel();
    static const DynamicColor &cardBackground();
    static const DynamicColor &raisedFill();
    static const DynamicColor &raisedFillTranslucent();
    static const DynamicColor &overlayBackground();
    static const DynamicColor &secondaryFill();
    static const DynamicColor &tertiaryFill();
    static const DynamicColor &quaternaryFill();
    static const DynamicColor &contrastSurface();
    static const DynamicColor &accentBlue();
    static const DynamicColor &accentRed();
    static const DynamicColor &accentOrange();
    static const QColor &hexWhite();
};

struct SpringAnimation
{
    double response = 0; // s
    double dampingFraction = 0;
    double blendDuration = 0; // s
};

struct TimingAnimation
{
    QEasingCurve curve;
    int duration = 0; // ms
};

struct Animation
{
    // Cubic curve (0.215, 0.61) (0.355, 1.0) over 0.25 s.
    static const TimingAnimation &standardEaseOut();
    // Response 0.5 s, damping 1.0, no blend.
    static const SpringAnimation &standardSpring();
};

} // namespace sonavra
