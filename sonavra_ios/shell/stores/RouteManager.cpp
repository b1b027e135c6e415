/*
 * Keeps a stack of routes and announces changes through one signal; an equal path or a repeat of
 * the top route returns early, before the signal.
 */
#include "shell/stores/RouteManager.h"

namespace sonavra {

RouteManager::RouteManager(QObject *parent) : QObject(parent) {}

void RouteManager::setPath(const QList<Route> &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
}

void RouteManager::navigate(const Route &route)
{
    if (!m_path.isEmpty() && m_path.last() == route)
        return;
    m_path.append(route);
    emit pathChanged();
}

void RouteManager::popToRoot()
{
    m_path.clear();
    emit pathChanged();
}

} // namespace sonavra
