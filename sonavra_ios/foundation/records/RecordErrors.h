#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sonavra {

enum class DecodingErrorKind {
    notJson,      // the bytes are not a JSON document
    wrongType,    // a value of the wrong JSON type (or an integer field holding a fraction)
    missingKey,   // a required key is absent or null
    invalidValue, // right type, but not one of the allowed values (unknown raw value, bad UUID)
};

// A JSON value that does not decode into the record. `path` names the offending value
// ("segments[1].start"); the message is complete and meant for the log and the user.
class DecodingError : public Error
{
public:
    DecodingError(DecodingErrorKind kind, const QString &path, const QString &detail);
    DecodingErrorKind kind() const { return m_kind; }
    QString domain() const override { return QStringLiteral("DecodingError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;
    const QString &path() const { return m_path; }
    const QString &detail() const { return m_detail; }

private:
    DecodingErrorKind m_kind;
    QString m_path;
    QString m_detail;
};

// A record that cannot be written as JSON (for example a number that is not finite).
class EncodingError : public Error
{
public:
    explicit EncodingError(const QString &message);
    QString domain() const override { return QStringLiteral("EncodingError"); }
    qint64 code() const override { return 0; }
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

enum class RecordFileErrorKind {
    unreadable,  // missing, a folder, or no permission
    undecodable, // read, but not a valid record (see decodingKind())
    unwritable,
};

// A record file that could not be read or written; the message names the file. A file that
// fails to read is never touched.
class RecordFileError : public Error
{
public:
    RecordFileError(RecordFileErrorKind kind, const QString &path, const QString &reason);
    RecordFileError(const QString &path, const DecodingError &error);
    RecordFileErrorKind kind() const { return m_kind; }
    QString domain() const override { return QStringLiteral("RecordFileError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override { return m_message; }
    const QString &path() const { return m_path; }
    // Only meaningful for `undecodable`.
    DecodingErrorKind decodingKind() const { return m_decodingKind; }

private:
    RecordFileErrorKind m_kind;
    QString m_path;
    QString m_message;
    DecodingErrorKind m_decodingKind = DecodingErrorKind::notJson;
};

} // namespace sonavra
