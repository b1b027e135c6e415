#include "ModeSwitcherModel.h"

namespace keyboard {

void ModeSwitcherModel::changed(qreal x, qreal width)
{
    const Side side = x < width * 2.0 / 5.0 ? Side::left : Side::right;
    if (m_side == Side::none && m_hapticEnabled)
        emit haptic();
    setSide(side);
}

void ModeSwitcherModel::ended()
{
    const Side side = m_side;
    setSide(Side::none);
    if (side == Side::left)
        emit previous();
    else if (side == Side::right)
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
