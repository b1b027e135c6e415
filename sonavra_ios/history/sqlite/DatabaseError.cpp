/*
 * Stores the details of a failed database access and builds its log line, which adds the SQL in
 * parentheses only when a statement was recorded.
 */
#include "history/sqlite/DatabaseError.h"

namespace sonavra {

DatabaseError::DatabaseError(DatabaseErrorKind kind, const QString &message, int resultCode, int extendedCode,
                             const QString &statement)
    : m_kind(kind), m_message(message), m_statement(statement), m_resultCode(resultCode), m_extendedCode(extendedCode)
{}

QString DatabaseError::logDescription() const
{
    return m_statement.isEmpty() ? m_message : m_message + QStringLiteral(" (in: %1)").arg(m_statement);
}

} // namespace sonavra
