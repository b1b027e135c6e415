#include "history/sqlite/DatabaseError.h"

namespace sonavra {

DatabaseError::DatabaseError(DatabaseErrorKind kind, const QString &message, int resultCode, int extendedCode)
    : m_kind(kind), m_message(message), m_resultCode(resultCode), m_extendedCode(extendedCode)
{}

} // namespace sonavra
