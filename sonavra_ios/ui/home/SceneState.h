#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Whether the app is the active one: leaving it (another window in front, the session
// locked) collapses the pulled-up history.
class SceneState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit SceneState(QObject *parent = nullptr);
    bool active() const;

signals:
    void activeChanged();
};

} // namespace sonavra
