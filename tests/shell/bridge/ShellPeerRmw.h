#pragma once

#include "shell/bridge/Portal.h"

#include <QStringList>

// `count` read-modify-writes of the shared state file, each adding one to the number kept in
// activeModeKey: with working coordination the peers' additions all survive.
inline int rmw(const QStringList &args)
{
    sonavra::Portal portal(sonavra::Portal::Source::keyboard, args[0], nullptr);
    const int count = args[1].toInt();
    for (int i = 0; i < count; ++i)
        portal.update(false, [](sonavra::PortalState &state) {
            state.activeModeKey = QString::number(state.activeModeKey.toLongLong() + 1);
        });
    return 0;
}
