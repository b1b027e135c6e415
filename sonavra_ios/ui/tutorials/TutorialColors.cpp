/*
 * Answers each colour request from its arguments alone and keeps no state. The general roles
 * resolve a DynamicColor from the shared palette, while most of the mock-up roles pick between two
 * literals written here. The scheme is passed in as a flag on each call instead of being read from
 * the system, so an illustration can draw in a scheme other than the app's, and a QML binding is
 * evaluated again when the flag it passes changes.
 */
#include "ui/tutorials/TutorialColors.h"

#include "foundation/qml/Color.h"

namespace sonavra {

namespace {

QColor resolved(const DynamicColor &colour, bool dark)
{
    // The single place where the flag becomes an Appearance for the palette colours.
    return colour.resolve(dark ? Appearance::dark : Appearance::light);
}

// Pairs written dark first, as Color::dynamic takes them.
QColor pair(const char *darkHex, const char *lightHex, bool dark)
{
    // Only the chosen text is parsed. Swapping the two arguments still compiles and silently
    // exchanges the schemes.
    return Color::fromHex(QString::fromLatin1(dark ? darkHex : lightHex));
}

QColor fixed(const char *hexText)
{
    return Color::fromHex(QString::fromLatin1(hexText));
}

QColor whiteAt(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

QColor TutorialColors::hex(const QString &text)
{
    return Color::fromHex(text);
}

QColor TutorialColors::dynamic(const QString &dark, const QString &light, bool isDark)
{
    return resolved(Color::dynamic(dark, light), isDark);
}

QColor TutorialColors::faded(const QColor &color, qreal opacity)
{
    QColor out = color;
    // A colour with alpha 0.5 faded by 0.4 ends at 0.2. The bounds keep an opacity above 1 or
    // below 0 from leaving the range setAlphaF() accepts.
    out.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return out;
}

QColor TutorialColors::label(bool dark)
{
    return resolved(Color::primaryLabel(), dark);
}
QColor TutorialColors::secondaryLabel(bool dark)
{
    return resolved(Color::secondaryLabel(), dark);
}
QColor TutorialColors::tertiaryLabel(bool dark)
{
    return resolved(Color::tertiaryLabel(), dark);
}
QColor TutorialColors::quaternaryLabel(bool dark)
{
    return resolved(Color::quaternaryLabel(), dark);
}
QColor TutorialColors::background(bool dark)
{
    return resolved(Color::cardBackground(), dark);
}
QColor TutorialColors::groupedFill(bool dark)
{
    return resolved(Color::raisedFill(), dark);
}
QColor TutorialColors::blue(bool dark)
{
    return resolved(Color::accentBlue(), dark);
}
QColor TutorialColors::orange(bool dark)
{
    return resolved(Color::accentOrange(), dark);
}

QColor TutorialColors::screenSurface(bool dark, qreal opacity)
{
    return dark ? whiteAt(opacity) : fixed("#F2F2F7");
}
QColor TutorialColors::settingsBackdrop(bool dark)
{
    return pair("#0D0D0D", "#F2F2F7", dark);
}
QColor TutorialColors::settingsIconFill(bool dark)
{
    return pair("#6C6C70", "#AEAEB2", dark);
}
QColor TutorialColors::settingsSeparator(bool dark)
{
    return pair("#444448", "#E5E5EA", dark);
}
QColor TutorialColors::switchOffTrack(bool dark)
{
    return pair("#39393D", "#E9E9EA", dark);
}
QColor TutorialColors::chassisOutline(bool dark)
{
    return dark ? Color::hexWhite() : QColor::fromRgbF(0.78f, 0.78f, 0.78f, 1);
}
QColor TutorialColors::keyboardPlate(bool dark)
{
    // At 5 % white the dark plate takes most of its look from what is painted beneath it; the
    // light plate is opaque.
    return dark ? whiteAt(0.05) : fixed("#E3E3E8");
}
QColor TutorialColors::keyGlyph(bool dark)
{
    return pair("#FFFFFF", "#595959", dark);
}
QColor TutorialColors::recordRing(bool dark)
{
    // The light value has eight digits, the last two being alpha: 0x80 is 128 of 255, so the ring
    // is the same red at about half strength.
    return pair("#F34734", "#F3473480", dark);
}
QColor TutorialColors::recordFill(bool dark)
{
    // Fill and glyph change together: the dark scheme puts the bright red glyph on a deep red
    // fill, the light one a white glyph on the bright red. Changing one alone can cost the
    // contrast.
    return pair("#66170E", "#F34734", dark);
}
QColor TutorialColors::recordGlyph(bool dark)
{
    return pair("#F34734", "#FFFFFF", dark);
}
QColor TutorialColors::tapMarker(bool dark)
{
    // This branch is reached only in the light scheme, hence the literal false.
    return dark ? Color::hexWhite() : blue(false);
}

QColor TutorialColors::appIconStart()
{
    // This getter and those below back CONSTANT properties, which have no change signal, so they
    // must return the same colour on each call.
    return fixed("#48A8FF");
}
QColor TutorialColors::appIconEnd()
{
    return fixed("#0089FF");
}
QColor TutorialColors::shortcutsIconStart()
{
    return fixed("#E9407A");
}
QColor TutorialColors::shortcutsIconEnd()
{
    return fixed("#3F5EFB");
}
QColor TutorialColors::bezelFill()
{
    return fixed("#080808");
}
QColor TutorialColors::bezelBorder()
{
    return fixed("#3E3E3E");
}
QColor TutorialColors::actionHighlight()
{
    return fixed("#409CFF");
}
QColor TutorialColors::screenCapsule()
{
    return fixed("#1F2022");
}
QColor TutorialColors::suggestionText()
{
    return fixed("#8E8E93");
}

} // namespace sonavra
