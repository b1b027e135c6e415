/*
 * Names the device's model and tells whether it has an action button. A non-empty name stored in
 * the settings takes precedence over the machine's own, and the result is looked up in the app's
 * list of models with that button.
 */
#include "ui/onboarding/DeviceModel.h"

#include "foundation/AppEnvironment.h"
#include "ui/state/StateAccess.h"

#include <QSettings>

namespace sonavra {

QString DeviceModel::model(const QSettings &defaults)
{
    const QString stored = defaults.value(QLatin1String(kKey)).toString();
    return stored.isEmpty() ? AppEnvironment::machineName() : stored;
}

bool DeviceModel::hasActionButton(const QSettings &defaults)
{
    return AppEnvironment::actionButtonDeviceModels().contains(model(defaults));
}

DeviceModel::DeviceModel(QSettings *defaults, QObject *parent) : QObject(parent), m_defaults(defaults) {}

DeviceModel *DeviceModel::create(QQmlEngine *, QJSEngine *engine)
{
    QSettings *store = StateAccess::requireStandardDefaults(engine, "DeviceModel");
    return store ? new DeviceModel(store) : nullptr;
}

bool DeviceModel::hasActionButton() const
{
    // Without settings the answer is false.
    return m_defaults && hasActionButton(*m_defaults);
}

} // namespace sonavra
