#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QSettings;

namespace sonavra {

// The hardware model the shortcut flows follow: the standard-defaults key "deviceModel" when it
// is set, else the machine's own name. A phone model with an Action button gives the Action
// button flows; anything else, a desktop's machine name included, the Control Center flows.
// Screens read it as `DeviceModel.hasActionButton()`, at the moment they are made.
class DeviceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr const char *kKey = "deviceModel";

    static QString model(const QSettings &defaults);
    static bool hasActionButton(const QSettings &defaults);

    explicit DeviceModel(QSettings *defaults, QObject *parent = nullptr);
    static DeviceModel *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    Q_INVOKABLE bool hasActionButton() const;

private:
    QPointer<QSettings> m_defaults;
};

} // namespace sonavra
