#include "ui/tutorials/TutorialColors.h"

#include "foundation/qml/Color.h"

namespace sonavra {

namespace {

QColor resolved(const DynamicColor &colour, bool dark)
{
    return colour.resolve(dark ? Appearance::dark : Appearance::light);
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
    out.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return out;
}

QColor TutorialColors::label(bool dark) { return resolved(Color::primaryLabel(), dark); }
QColor TutorialColors::secondaryLabel(bool dark) { return resolved(Color::secondaryLabel(), dark); }
QColor TutorialColors::tertiaryLabel(bool dark) { return resolved(Color::tertiaryLabel(), dark); }
QColor TutorialColors::quaternaryLabel(bool dark) { return resolved(Color::quaternaryLabel(), dark); }
QColor TutorialColors::background(bool dark) { return resolved(Color::cardBackground(), dark); }
QColor TutorialColors::groupedFill(bool dark) { return resolved(Color::raisedFill(), dark); }
QColor TutorialColors::blue(bool dark) { return resolved(Color::accentBlue(), dark); }
QColor TutorialColors::orange(bool dark) { return resolved(Color::accentOrange(), dark); }

} // namespace sonavra
