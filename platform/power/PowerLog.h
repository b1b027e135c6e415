#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace sonavra::power {

Q_DECLARE_LOGGING_CATEGORY(lcPower)

// Where the layer's diagnostics go; none means the "sonavra.power" category at debug level.
using DebugLog = std::function<void(const QString &)>;

inline void debugLine(const DebugLog &log, const QString &line)
{
    if (log)
        log(line);
    else
        qCDebug(lcPower).noquote() << line;
}

} // namespace sonavra::power
