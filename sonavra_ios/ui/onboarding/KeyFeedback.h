#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QSettings;

namespace sonavra {

// The keyboard's key sounds, as the first-start pages need them: off while the pages show the
// keyboard, so a demonstration does not click. The user switches them on again in the keyboard
// settings. (A desktop has no haptics, so there is nothing else to switch off.)
class KeyFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit KeyFeedback(QSettings *suite, QObject *parent = nullptr);
    static KeyFeedback *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    Q_INVOKABLE void switchOff();

private:
    QPointer<QSettings> m_suite;
};

} // namespace sonavra
