/*
 * Turns touch positions into a pressed side and a lift into one step.
 */
#include "ModeSwitcherModel.h"

namespace keyboard {

void ModeSwitcherModel::changed(qreal x, qreal width)
{
    const Side side = x < width * 2.0 / 5.0 ? Side::Left : Side::Right;
    // Only the first position of a touch asks for a haptic; sliding across does not.
    if (m_side == Side::None && m_hapticEnabled)
        emit haptic();
    setSide(side);
}

void ModeSwitcherModel::ended()
{
    // Kept before the reset, which clears it.
    const Side side = m_side;
    setSide(Side::None);
    if (side == Side::Left)
        emit previous();
    else if (side == Side::Right)
        emit next();
}

void ModeSwitcherModel::setSide(Side side)
{
    if (side == m_side)
        return;
    m_side = side;
    emit pressedSideChanged();
}

} // namespace keyboard
