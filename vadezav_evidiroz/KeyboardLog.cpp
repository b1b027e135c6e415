/*
 * Builds error lines with an optional description and hands them to the shared log at error level.
 */
#include "KeyboardLog.h"

#include "foundation/Log.h"

namespace keyboard::KeyboardLog {

QString errorLine(const QString &message, const std::optional<QString> &errorDescription)
{
    // A description that is present but empty still adds the ": ".
    return errorDescription ? message + QStringLiteral(": ") + *errorDescription : message;
}

void error(const QString &message, const std::optional<QString> &errorDescription, sonavra::SourceLocation where)
{
    sonavra::Log::error(errorLine(message, errorDescription), where);
}

void write(const QString &message, sonavra::SourceLocation where)
{
    sonavra::Log::error(sonavra::Log::sensitive(message), where);
}

} // namespace keyboard::KeyboardLog
