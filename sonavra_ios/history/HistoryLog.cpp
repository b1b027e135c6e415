/*
 * Writes function, message and error, unquoted, as one Qt warning line.
 */
#include "history/HistoryLog.h"

#include <QDebug>

namespace sonavra {

void historyLogWrite(const QString &message, const QString &error, const char *function)
{
    qWarning().noquote() << function << message << error;
}

} // namespace sonavra
