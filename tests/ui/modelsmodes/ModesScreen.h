#pragma once

// One screen of the mode and model area over real managers: the state fixture first (it fills
// the registry), then the rig whose engine reads the same singletons.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/records/Mode.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateValues.h"

#include <QTest>

namespace sonavra::test {

struct ModesScreen
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    ModesScreen() { rig.addImport("Sonavra.ModelsModes"); }

    ModeManager &modes() { return fixture.modeManager(); }
    SettingsManager &settings() { return fixture.settingsManager(); }
    RouteManager &routes() { return fixture.routeManager(); }

    // Stores the modes (in this order) at once and makes the first one active.
    void storeModes(const QList<Mode> &list)
    {
        modes().setModes(list);
        if (!list.isEmpty())
            modes().setActiveMode(list.first());
    }
    Mode make(ModeType type, const QString &name = {})
    {
        return fixture.modeManager().makeMode(type, name.isEmpty() ? std::nullopt : std::optional(name));
    }
    std::optional<Mode> stored(const QString &key)
    {
        for (const Mode &mode : modes().modes()) {
            if (mode.key == key)
                return mode;
        }
        return std::nullopt;
    }
    QQuickItem *item(const QString &name) const { return rig.find(name); }
    bool shown(const QString &name) const
    {
        QQuickItem *found = rig.find(name);
        return found && ScreenRig::isShown(found);
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = rig.find(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing>");
    }
};

} // namespace sonavra::test
