/*
 * Supplies the window's colours, of which only the accent depends on the dark flag.
 */
#include "ActivityTheme.h"

#include "foundation/qml/Color.h"

namespace sonavra::activity {

void ActivityTheme::setDark(bool dark)
{
    // Returning early keeps bindings on darkChanged from being evaluated again for nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

QColor ActivityTheme::surface() const
{
    return Color::fromHex(QStringLiteral("#000000"));
}
QColor ActivityTheme::label() const
{
    return Color::fromHex(QStringLiteral("#FFFFFF"));
}
QColor ActivityTheme::accent() const
{
    return Color::fromHex(m_dark ? QStringLiteral("#FF9230") : QStringLiteral("#FF8D28"));
}

} // namespace sonavra::activity
