#pragma once

#include <QString>

#include <exception>

#include <qcoro/qcorotask.h>

namespace sonavra {

// Lets a started task run on with nobody awaiting it. An exception that escapes it is logged
// under `what` (a short name of the work) instead of vanishing.
void detach(QCoro::Task<void> task, QString what);

// Logs a failure that escaped work nobody awaits; a cancellation is no failure.
void logEscapedFailure(std::exception_ptr failure, const QString &what);

} // namespace sonavra
