#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sonavra {

// The colours, text sizes and glass switch every screen draws with. One instance per process:
// QML reads it as the singleton `Theme`, C++ (the program's start-up, screen tests) through
// instance(). Colours follow `dark`; text sizes and control heights follow `fontScale`.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(double fontScale READ fontScale WRITE setFontScale NOTIFY fontScaleChanged)
    // A subtree can ask for the fallback look; nothing on this system offers platform glass,
    // so every control draws its fallback whatever the flag says.
    Q_PROPERTY(bool glassEffectDisabled READ glassEffectDisabled WRITE setGlassEffectDisabled NOTIFY glassChanged)
    Q_PROPERTY(bool glassEffectAvailable READ glassEffectAvailable NOTIFY glassChanged)

    Q_PROPERTY(QColor labelPrimary READ labelPrimary NOTIFY darkChanged)
    Q_PROPERTY(QColor labelSecondary READ labelSecondary NOTIFY darkChanged)
    Q_PROPERTY(QColor labelSecondaryVivid READ labelSecondaryVivid NOTIFY darkChanged)
    Q_PROPERTY(QColor labelTertiary READ labelTertiary NOTIFY darkChanged)
    Q_PROPERTY(QColor labelQuaternary READ labelQuaternary NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceBase READ surfaceBase NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceCard READ surfaceCard NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceTranslucent READ surfaceTranslucent NOTIFY darkChanged)
    Q_PROPERTY(QColor overlayBackground READ overlayBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor fillSecondary READ fillSecondary NOTIFY darkChanged)
    Q_PROPERTY(QColor fillTertiary READ fillTertiary NOTIFY darkChanged)
    Q_PROPERTY(QColor fillQuaternary READ fillQuaternary NOTIFY darkChanged)
    Q_PROPERTY(QColor separatorLine READ separatorLine NOTIFY darkChanged)
    Q_PROPERTY(QColor accentBlue READ accentBlue NOTIFY darkChanged)
    Q_PROPERTY(QColor accentRed READ accentRed NOTIFY darkChanged)
    Q_PROPERTY(QColor accentOrange READ accentOrange NOTIFY darkChanged)
    Q_PROPERTY(QColor accentGreen READ accentGreen NOTIFY darkChanged)
    Q_PROPERTY(QColor pureWhite READ pureWhite CONSTANT)
    // Roles of the settings, library and onboarding screens: the selected segment of a range
    // picker, the phone's screen in onboarding's keyboard picture (the page shows through in the
    // dark scheme) and the white of the statistics' figures.
    Q_PROPERTY(QColor segmentSelectedFill READ segmentSelectedFill NOTIFY darkChanged)
    Q_PROPERTY(QColor phoneScreenFill READ phoneScreenFill NOTIFY darkChanged)
    Q_PROPERTY(QColor statsFigure READ statsFigure CONSTANT)
    // The roles of the shared components.
    Q_PROPERTY(QColor buttonSecondaryFill READ buttonSecondaryFill NOTIFY darkChanged)
    Q_PROPERTY(QColor modalBackdrop READ modalBackdrop NOTIFY darkChanged)
    Q_PROPERTY(QColor modalShadow READ modalShadow NOTIFY darkChanged)
    Q_PROPERTY(QColor modalCardFill READ modalCardFill NOTIFY darkChanged)
    Q_PROPERTY(QColor modalCardBorder READ modalCardBorder NOTIFY darkChanged)
    Q_PROPERTY(QColor emptyStateImage READ emptyStateImage NOTIFY darkChanged)
    Q_PROPERTY(QColor softShadow READ softShadow CONSTANT)
    // The screens' own roles: the header capsules (history logo, recording's home button), the
    // history's pills and bottom sheet, the record button, the microphone toggle's knob, the
    // speakers of a transcript and the language-model tile's colour wheel.
    Q_PROPERTY(QColor headerCapsuleFill READ headerCapsuleFill NOTIFY darkChanged)
    Q_PROPERTY(QColor pillFill READ pillFill NOTIFY darkChanged)
    Q_PROPERTY(QColor sheetBackground READ sheetBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor recordRed READ recordRed CONSTANT)
    Q_PROPERTY(QColor recordButtonRecordingFill READ recordButtonRecordingFill NOTIFY darkChanged)
    Q_PROPERTY(QColor recordButtonIdleFill READ recordButtonIdleFill NOTIFY darkChanged)
    Q_PROPERTY(QColor micKnobTransitionFill READ micKnobTransitionFill NOTIFY darkChanged)
    Q_PROPERTY(QColor micKnobOffFill READ micKnobOffFill NOTIFY darkChanged)
    Q_PROPERTY(QVariantList speakerColors READ speakerColors CONSTANT)
    Q_PROPERTY(QVariantList intelligenceWheel READ intelligenceWheel CONSTANT)

    // Text styles in pixels (one point is one pixel), scaled by fontScale.
    Q_PROPERTY(double largeTitle READ largeTitle NOTIFY fontScaleChanged)
    Q_PROPERTY(double title READ title NOTIFY fontScaleChanged)
    Q_PROPERTY(double title2 READ title2 NOTIFY fontScaleChanged)
    Q_PROPERTY(double title3 READ title3 NOTIFY fontScaleChanged)
    Q_PROPERTY(double headline READ headline NOTIFY fontScaleChanged)
    Q_PROPERTY(double body READ body NOTIFY fontScaleChanged)
    Q_PROPERTY(double callout READ callout NOTIFY fontScaleChanged)
    Q_PROPERTY(double subheadline READ subheadline NOTIFY fontScaleChanged)
    Q_PROPERTY(double footnote READ footnote NOTIFY fontScaleChanged)
    Q_PROPERTY(double caption READ caption NOTIFY fontScaleChanged)
    Q_PROPERTY(double caption2 READ caption2 NOTIFY fontScaleChanged)
    // Buttons and fields: 48 at the default text size, growing with the body style.
    Q_PROPERTY(double controlHeight READ controlHeight NOTIFY fontScaleChanged)

    // 1 normally, 0 when animations are off (screen tests, reduced motion): durations are
    // written `250 * Theme.motion`.
    Q_PROPERTY(int motion READ motion WRITE setMotion NOTIFY motionChanged)

    // Whether an on-screen keyboard covers the bottom of the window (bottom bars move up).
    Q_PROPERTY(bool softwareKeyboardVisible READ softwareKeyboardVisible NOTIFY softwareKeyboardVisibleChanged)

    // The house curve (0.215, 0.61) (0.355, 1.0) as a QML easing: Easing.Bezier with this list.
    Q_PROPERTY(QVariantList houseCurve READ houseCurve CONSTANT)

public:
    static constexpr double minimumFontScale = 0.5;
    static constexpr double maximumFontScale = 3.0;

    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    double fontScale() const { return m_fontScale; }
    // Clamped to the supported range.
    void setFontScale(double scale);
    bool glassEffectDisabled() const { return m_glassEffectDisabled; }
    void setGlassEffectDisabled(bool disabled);
    bool glassEffectAvailable() const { return false; }
    int motion() const { return m_motion; }
    bool softwareKeyboardVisible() const;
    void setMotion(int motion);

    // Reads the stored colour-scheme preference ("Light", "Dark", "System"); "System" and
    // anything unreadable follow the desktop palette.
    Q_INVOKABLE void applyStoredColorScheme();

    // "#RRGGBB", "#RRGGBBAA" (opacity last) or "#RGB"; anything else is opaque black.
    Q_INVOKABLE QColor hex(const QString &text) const;
    // `points` at the current font scale.
    Q_INVOKABLE double scaled(double points) const { return points * m_fontScale; }

    QColor labelPrimary() const;
    QColor labelSecondary() const;
    QColor labelSecondaryVivid() const;
    QColor labelTertiary() const;
    QColor labelQuaternary() const;
    QColor surfaceBase() const;
    QColor surfaceCard() const;
    QColor surfaceTranslucent() const;
    QColor overlayBackground() const;
    QColor fillSecondary() const;
    QColor fillTertiary() const;
    QColor fillQuaternary() const;
    QColor separatorLine() const;
    QColor accentBlue() const;
    QColor accentRed() const;
    QColor accentOrange() const;
    QColor accentGreen() const;
    QColor pureWhite() const;
    QColor segmentSelectedFill() const;
    QColor phoneScreenFill() const;
    QColor statsFigure() const;
    QColor buttonSecondaryFill() const;
    QColor modalBackdrop() const;
    QColor modalShadow() const;
    QColor modalCardFill() const;
    QColor modalCardBorder() const;
    QColor emptyStateImage() const;
    QColor softShadow() const;
    QColor headerCapsuleFill() const;
    QColor pillFill() const;
    QColor sheetBackground() const;
    QColor recordRed() const;
    QColor recordButtonRecordingFill() const;
    QColor recordButtonIdleFill() const;
    QColor micKnobTransitionFill() const;
    QColor micKnobOffFill() const;
    // One colour per speaker, in the order speakers are numbered.
    QVariantList speakerColors() const;
    // The wheel's stops at 0, 1/4, 1/2 and 3/4 of the turn; it closes on the first again.
    QVariantList intelligenceWheel() const;

    double largeTitle() const { return scaled(34); }
    double title() const { return scaled(28); }
    double title2() const { return scaled(22); }
    double title3() const { return scaled(20); }
    double headline() const { return scaled(17); }
    double body() const { return scaled(17); }
    double callout() const { return scaled(16); }
    double subheadline() const { return scaled(15); }
    double footnote() const { return scaled(13); }
    double caption() const { return scaled(12); }
    double caption2() const { return scaled(11); }
    double controlHeight() const { return scaled(48); }
    QVariantList houseCurve() const { return {0.215, 0.61, 0.355, 1.0, 1.0, 1.0}; }

signals:
    void darkChanged();
    void fontScaleChanged();
    void glassChanged();
    void motionChanged();
    void softwareKeyboardVisibleChanged();

private:
    explicit Theme(QObject *parent = nullptr);
    QColor pick(const QString &light, const QString &dark) const;

    bool m_dark = false;
    double m_fontScale = 1.0;
    bool m_glassEffectDisabled = false;
    int m_motion = 1;
};

} // namespace sonavra
