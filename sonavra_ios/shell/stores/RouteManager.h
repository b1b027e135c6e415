#pragma once

#include "shell/stores/Route.h"

#include <QList>
#include <QObject>

namespace sonavra {

// The navigation stack above the home screen, bottom first; the last route is on top.
class RouteManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)

public:
    explicit RouteManager(QObject *parent = nullptr);

    const QList<Route> &path() const { return m_path; }
    // Replaces the stack (also when the user goes back); notifies only when it differs.
    void setPath(const QList<Route> &path);
    int depth() const { return int(m_path.size()); }

    // Pushes the route unless it is already on top.
    void navigate(const Route &route);
    // Empties the stack, notifying even when it was empty already.
    Q_INVOKABLE void popToRoot();

signals:
    void pathChanged();

private:
    QList<Route> m_path;
};

} // namespace sonavra
