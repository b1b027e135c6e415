/*
 * Answers each colour role from fixed hex strings, most of them a light and dark pair chosen by
 * one flag. Nothing is cached: changing the flag emits the signal that makes QML read the roles
 * again.
 */
#include "KeyboardTheme.h"

#include "foundation/qml/Color.h"

namespace keyboard {

void KeyboardTheme::setDark(bool dark)
{
    // Setting the same value stays silent, so bindings are not evaluated again for nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

// Written "#RRGGBBAA", opacity last.
QColor KeyboardTheme::pick(const QString &light, const QString &dark) const
{
    return sonavra::Color::fromHex(m_dark ? dark : light);
}

QColor KeyboardTheme::windowBackground() const
{
    return pick(QStringLiteral("#D1D3D9"), QStringLiteral("#1C1C1E"));
}
QColor KeyboardTheme::keyFill() const
{
    return pick(QStringLiteral("#FFFFFF"), QStringLiteral("#6B6B6B"));
}
QColor KeyboardTheme::labelPrimary() const
{
    return pick(QStringLiteral("#000000"), QStringLiteral("#FFFFFF"));
}
QColor KeyboardTheme::labelSecondary() const
{
    // The last pair 99 is the opacity: 153 of 255, so 60 % in both schemes.
    return pick(QStringLiteral("#3C3C4399"), QStringLiteral("#EBEBF599"));
}
QColor KeyboardTheme::controlFill() const
{
    return pick(QStringLiteral("#FFFFFF"), QStringLiteral("#454545"));
}
QColor KeyboardTheme::controlGlyph() const
{
    return pick(QStringLiteral("#595959"), QStringLiteral("#FFFFFF"));
}
QColor KeyboardTheme::pressedHighlight() const
{
    return pick(QStringLiteral("#FFFFFF22"), QStringLiteral("#FFFFFF33"));
}
QColor KeyboardTheme::recordingFill() const
{
    return pick(QStringLiteral("#F34734"), QStringLiteral("#66170E"));
}
QColor KeyboardTheme::recordingGlyph() const
{
    return pick(QStringLiteral("#FFFFFF"), QStringLiteral("#F34734"));
}
QColor KeyboardTheme::recordingRim() const
{
    // Half opaque in light (0x80 is 128 of 255); the dark value has no opacity pair.
    return pick(QStringLiteral("#F3473480"), QStringLiteral("#F34734"));
}
// A fifth of white, in both schemes.
QColor KeyboardTheme::workingRim() const
{
    return sonavra::Color::fromHex(QStringLiteral("#FFFFFF33"));
}
QColor KeyboardTheme::spinnerArc() const
{
    return sonavra::Color::fromHex(QStringLiteral("#FFFFFF"));
}

} // namespace keyboard
