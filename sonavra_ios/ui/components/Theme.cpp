/*
 * Supplies the interface with colours, text scale, motion and keyboard state from one shared
 * object. Setters store a value only when it differs and then signal, so bindings read the getters
 * again. Colours are not cached: each read works from the current dark flag, either by resolving
 * an adaptive Color or by choosing between two hex strings, while a few are the same in both
 * schemes. The stored preference sets the flag during construction, and the source installed in
 * Color lets code outside QML follow the same flag.
 */
#include "ui/components/Theme.h"

#include "foundation/UserDefaults.h"
#include "foundation/records/Appearance.h"
#include "foundation/qml/Color.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

namespace sonavra {

namespace {

Appearance appearanceOf(bool dark)
{
    return dark ? Appearance::dark : Appearance::light;
}

} // namespace

// Installs the appearance source itself because applyStoredColorScheme() does so only for the
// system preference. The lambda calls instance(), so it must not run until this constructor has
// returned: entering the initialisation of that static a second time is undefined.
Theme::Theme(QObject *parent) : QObject(parent)
{
    applyStoredColorScheme();
    // Passes the input method's signal on as this object's own, which is what makes bindings read
    // softwareKeyboardVisible() again.
    if (QInputMethod *input = QGuiApplication::inputMethod())
        connect(input, &QInputMethod::visibleChanged, this, &Theme::softwareKeyboardVisibleChanged);
    // Colours resolved outside QML (share images, the sky) follow the same scheme.
    Color::setAppearanceSource([] { return appearanceOf(Theme::instance()->dark()); });
}

Theme *Theme::instance()
{
    // Built on the first call and never deleted, so pointers to it stay valid until the process
    // ends.
    static Theme *theme = new Theme;
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    // The object is shared with C++ and outlives any engine. Without C++ ownership the QML engine
    // could delete it while instance() still hands it out.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

void Theme::setFontScale(double scale)
{
    // Clamping comes before the comparison, so repeated requests beyond the limit stay silent: 5.0
    // is stored as 3.0, and a second 5.0 changes nothing. The lower limit also keeps zero away
    // from qFuzzyCompare, which is unreliable there.
    scale = std::clamp(scale, minimumFontScale, maximumFontScale);
    if (qFuzzyCompare(m_fontScale, scale))
        return;
    m_fontScale = scale;
    emit fontScaleChanged();
}

void Theme::setGlassEffectDisabled(bool disabled)
{
    if (m_glassEffectDisabled == disabled)
        return;
    m_glassEffectDisabled = disabled;
    // The same signal serves glassEffectAvailable, though that value stays false.
    emit glassChanged();
}

bool Theme::softwareKeyboardVisible() const
{
    // Asked afresh on each read, with no copy kept here; without an input method the keyboard
    // counts as hidden.
    const QInputMethod *input = QGuiApplication::inputMethod();
    return input && input->isVisible();
}

void Theme::setMotion(int motion)
{
    // Reduced to 0 or 1 because durations are multiplied by it: a 7 let through would stretch 250
    // ms to 1750 ms.
    motion = motion > 0 ? 1 : 0;
    if (m_motion == motion)
        return;
    m_motion = motion;
    emit motionChanged();
}

void Theme::applyStoredColorScheme()
{
    // Each branch goes through setDark(), so darkChanged is sent only when the scheme really
    // changes. The system case takes the desktop's appearance once per call.
    switch (storedColorSchemePreference(UserDefaults::standard())) {
    case ColorSchemePreference::light:
        setDark(false);
        break;
    case ColorSchemePreference::dark:
        setDark(true);
        break;
    case ColorSchemePreference::system: {
        // The desktop palette decides; asked directly so the appearance source set above
        // (which reads this object) is not consulted.
        Color::setAppearanceSource({});
        setDark(Color::currentAppearance() == Appearance::dark);
        // Put back once the desktop has been read; otherwise colours resolved outside QML would go
        // on following the desktop even after a later setDark().
        Color::setAppearanceSource([] { return appearanceOf(Theme::instance()->dark()); });
        break;
    }
    }
}

QColor Theme::hex(const QString &text) const
{
    return Color::fromHex(text);
}

QColor Theme::pick(const QString &light, const QString &dark) const
{
    // Reads the flag at call time, so a property built on this needs darkChanged as its notifier,
    // not CONSTANT.
    return Color::fromHex(m_dark ? dark : light);
}

QColor Theme::labelPrimary() const
{
    // The appearance is passed explicitly, so the result depends on this object's flag and not on
    // the source installed in Color. The getters below that call resolve() work the same way.
    return Color::primaryLabel().resolve(appearanceOf(m_dark));
}
QColor Theme::labelSecondary() const
{
    return Color::secondaryLabel().resolve(appearanceOf(m_dark));
}
QColor Theme::labelSecondaryVivid() const
{
    return Color::mutedLabel().resolve(appearanceOf(m_dark));
}
QColor Theme::labelTertiary() const
{
    return Color::tertiaryLabel().resolve(appearanceOf(m_dark));
}
QColor Theme::labelQuaternary() const
{
    return Color::quaternaryLabel().resolve(appearanceOf(m_dark));
}
// Role names here do not match those in Color: this one takes cardBackground, while surfaceCard
// takes raisedFill.
QColor Theme::surfaceBase() const
{
    return Color::cardBackground().resolve(appearanceOf(m_dark));
}
QColor Theme::surfaceCard() const
{
    return Color::raisedFill().resolve(appearanceOf(m_dark));
}
QColor Theme::surfaceTranslucent() const
{
    return Color::raisedFillTranslucent().resolve(appearanceOf(m_dark));
}
QColor Theme::overlayBackground() const
{
    return Color::overlayBackground().resolve(appearanceOf(m_dark));
}
QColor Theme::fillSecondary() const
{
    return Color::secondaryFill().resolve(appearanceOf(m_dark));
}
QColor Theme::fillTertiary() const
{
    return Color::tertiaryFill().resolve(appearanceOf(m_dark));
}
QColor Theme::fillQuaternary() const
{
    return Color::quaternaryFill().resolve(appearanceOf(m_dark));
}
QColor Theme::separatorLine() const
{
    return Color::contrastSurface().resolve(appearanceOf(m_dark));
}
QColor Theme::accentBlue() const
{
    return Color::accentBlue().resolve(appearanceOf(m_dark));
}
QColor Theme::accentRed() const
{
    return Color::accentRed().resolve(appearanceOf(m_dark));
}
QColor Theme::accentOrange() const
{
    return Color::accentOrange().resolve(appearanceOf(m_dark));
}
// The system green of status dots.
QColor Theme::accentGreen() const
{
    return pick(QStringLiteral("#34C759"), QStringLiteral("#30D158"));
}
QColor Theme::segmentSelectedFill() const
{
    return pick(QStringLiteral("#FFFFFF"), QStringLiteral("#636366"));
}
QColor Theme::phoneScreenFill() const
{
    return pick(QStringLiteral("#F2F2F7"), QStringLiteral("#00000000"));
}
// A hair darker than white: the top of the statistics captions' gradient.
QColor Theme::statsFigure() const
{
    return Color::fromHex(QStringLiteral("#F5F5F5"));
}
QColor Theme::buttonSecondaryFill() const
{
    // The last two of eight digits are opacity: 0D is 13 of 255, about 5% black over whatever lies
    // behind. The dark value has six digits and is opaque.
    return pick(QStringLiteral("#0000000D"), QStringLiteral("#282828"));
}
QColor Theme::modalBackdrop() const
{
    // Opacity rises from about 15% (26 hex, 38 of 255) in light to 45% (73 hex, 115 of 255) in
    // dark.
    return pick(QStringLiteral("#00000026"), QStringLiteral("#00000073"));
}
QColor Theme::modalShadow() const
{
    return pick(QStringLiteral("#0000001F"), QStringLiteral("#00000073"));
}
QColor Theme::modalCardFill() const
{
    return pick(QStringLiteral("#FFFFFFD9"), QStringLiteral("#1A1A1AD9"));
}
QColor Theme::modalCardBorder() const
{
    return pick(QStringLiteral("#0000000D"), QStringLiteral("#FFFFFF0D"));
}
QColor Theme::emptyStateImage() const
{
    return pick(QStringLiteral("#7676801F"), QStringLiteral("#292A2C"));
}
// A fifth of black, in both schemes.
QColor Theme::softShadow() const
{
    return Color::fromHex(QStringLiteral("#00000033"));
}
QColor Theme::pureWhite() const
{
    return Color::hexWhite();
}

QColor Theme::headerCapsuleFill() const
{
    return pick(QStringLiteral("#7676801F"), QStringLiteral("#7474801F"));
}
QColor Theme::pillFill() const
{
    // Both branches yield a finished colour; fillTertiary() resolves against the same flag, so the
    // two cannot disagree about the scheme.
    return m_dark ? fillTertiary() : pureWhite();
}
QColor Theme::sheetBackground() const
{
    return pick(QStringLiteral("#FFFFFF"), QStringLiteral("#1C1C1E"));
}
QColor Theme::recordRed() const
{
    return Color::fromHex(QStringLiteral("#F34734"));
}
QColor Theme::recordButtonRecordingFill() const
{
    // The light scheme reuses recordRed(), so a change to that colour changes this fill too.
    return m_dark ? Color::fromHex(QStringLiteral("#66170E")) : recordRed();
}
QColor Theme::recordButtonIdleFill() const
{
    return m_dark ? Color::fromHex(QStringLiteral("#242526")) : fillTertiary();
}
// In the light scheme the knob is always white.
QColor Theme::micKnobTransitionFill() const
{
    return m_dark ? Color::fromHex(QStringLiteral("#653F0E")) : pureWhite();
}
QColor Theme::micKnobOffFill() const
{
    return m_dark ? Color::fromHex(QStringLiteral("#535353")) : pureWhite();
}

QVariantList Theme::speakerColors() const
{
    QVariantList colors;
    // The order is part of the result: moving an entry gives speakers other colours.
    for (const char *hex : {"#7CD935", "#3FB8E0", "#9B7CFF", "#F2D03B", "#FF5C3D", "#FF6FB5"})
        colors.append(Color::fromHex(QString::fromLatin1(hex)));
    return colors;
}

QVariantList Theme::intelligenceWheel() const
{
    QVariantList colors;
    for (const char *hex : {"#FF0037", "#915EFF", "#FF7295", "#FBD621"})
        colors.append(Color::fromHex(QString::fromLatin1(hex)));
    return colors;
}

} // namespace sonavra
