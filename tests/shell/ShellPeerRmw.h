#pragma once

#include <QStringList>

// Read-modify-writes of the shared state file (with the Portal, once it exists).
inline int rmw(const QStringList &)
{
    return 2;
}
