/*
 * Puts the wording of the record errors together. RecordFileError fixes its message at
 * construction, while DecodingError joins path and detail on each request. A decoding failure in a
 * file keeps its kind and has its text placed after the file's path.
 */
#include "foundation/records/RecordErrors.h"

namespace sonavra {

namespace {

QString fileMessage(RecordFileErrorKind kind, const QString &path, const QString &reason)
{
    const QString verb = kind == RecordFileErrorKind::unwritable ? QStringLiteral("Cannot write")
                                                                 : QStringLiteral("Cannot read");
    // The three texts go in with one arg() call, so a path that itself contains "%2" or "%3" is
    // not substituted again.
    return QStringLiteral("%1 %2: %3").arg(verb, path, reason);
}

} // namespace

DecodingError::DecodingError(DecodingErrorKind kind, const QString &path, const QString &detail)
    : m_kind(kind), m_path(path), m_detail(detail)
{}

QString DecodingError::localizedDescription() const
{
    return m_path.isEmpty() ? m_detail : QStringLiteral("%1: %2").arg(m_path, m_detail);
}

EncodingError::EncodingError(const QString &message) : m_message(message) {}

RecordFileError::RecordFileError(RecordFileErrorKind kind, const QString &path, const QString &reason)
    : m_kind(kind), m_path(path), m_message(fileMessage(kind, path, reason))
{}

// A detail "required" at "id" in a.json reads "Cannot read a.json: id: required".
RecordFileError::RecordFileError(const QString &path, const DecodingError &error)
    : m_kind(RecordFileErrorKind::undecodable)
    , m_path(path)
    , m_message(fileMessage(RecordFileErrorKind::undecodable, path, error.localizedDescription()))
    , m_decodingKind(error.kind())
{}

} // namespace sonavra
