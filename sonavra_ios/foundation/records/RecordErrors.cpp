#include "foundation/records/RecordErrors.h"

namespace sonavra {

namespace {

std::string decodingMessage(const QString &path, const QString &detail)
{
    if (path.isEmpty())
        return detail.toStdString();
    return QStringLiteral("%1: %2").arg(path, detail).toStdString();
}

std::string fileMessage(RecordFileErrorKind kind, const QString &path, const QString &reason)
{
    const QString verb = kind == RecordFileErrorKind::unwritable ? QStringLiteral("Cannot write")
                                                                 : QStringLiteral("Cannot read");
    return QStringLiteral("%1 %2: %3").arg(verb, path, reason).toStdString();
}

} // namespace

DecodingError::DecodingError(DecodingErrorKind kind, const QString &path, const QString &detail)
    : std::runtime_error(decodingMessage(path, detail))
    , m_kind(kind)
    , m_path(path)
    , m_detail(detail)
{
}

EncodingError::EncodingError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

RecordFileError::RecordFileError(RecordFileErrorKind kind, const QString &path, const QString &reason)
    : std::runtime_error(fileMessage(kind, path, reason))
    , m_kind(kind)
    , m_path(path)
{
}

RecordFileError::RecordFileError(const QString &path, const DecodingError &error)
    : std::runtime_error(fileMessage(RecordFileErrorKind::undecodable, path, QString::fromStdString(error.what())))
    , m_kind(RecordFileErrorKind::undecodable)
    , m_path(path)
    , m_decodingKind(error.kind())
{
}

} // namespace sonavra
