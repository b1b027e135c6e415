/*
 * Asks Qt for the application state on each read and passes Qt's change signal on as its own.
 */
#include "ui/home/SceneState.h"

#include <QGuiApplication>

namespace sonavra {

SceneState::SceneState(QObject *parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &SceneState::activeChanged);
}

bool SceneState::active() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace sonavra
