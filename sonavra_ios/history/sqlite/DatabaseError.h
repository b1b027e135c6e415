#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sonavra {

enum class DatabaseErrorKind {
    sqlite,      // SQLite returned an error code
    unavailable, // the database could not be opened; every access fails
    decoding,    // a row could not be turned into a record
    misuse,      // a write was attempted inside a read
};

// Failure of a database access. Carries SQLite's primary and extended result codes when the
// failure came from SQLite.
class DatabaseError : public Error
{
public:
    // `statement` is the SQL that failed, for the log: the message alone is what a user may see.
    DatabaseError(DatabaseErrorKind kind, const QString &message, int resultCode = 0, int extendedCode = 0,
                  const QString &statement = {});

    DatabaseErrorKind kind() const { return m_kind; }
    int resultCode() const { return m_resultCode; }     // SQLITE_* primary code, or 0
    int extendedCode() const { return m_extendedCode; } // SQLITE_* extended code, or 0
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

    QString domain() const override { return QStringLiteral("DatabaseError"); }
    qint64 code() const override { return m_extendedCode ? m_extendedCode : -1 - qint64(m_kind); }
    QString localizedDescription() const override { return m_message; }
    QString logDescription() const override;

private:
    DatabaseErrorKind m_kind;
    QString m_message;
    QString m_statement;
    int m_resultCode;
    int m_extendedCode;
};

} // namespace sonavra
