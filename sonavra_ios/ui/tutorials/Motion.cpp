/*
 * Holds one process-wide default that each new Motion copies once, after which its own switch
 * decides.
 */
#include "ui/tutorials/Motion.h"

namespace sonavra {

namespace {
bool g_animatedByDefault = true;
}

Motion::Motion(QObject *parent) : QObject(parent), m_animated(g_animatedByDefault) {}

void Motion::setAnimatedByDefault(bool animated)
{
    // Instances that already exist keep their value.
    g_animatedByDefault = animated;
}

void Motion::setAnimated(bool animated)
{
    if (m_animated == animated)
        return;
    m_animated = animated;
    emit animatedChanged();
}

} // namespace sonavra
