/*
 * Builds the errors thrown while unpacking and words them for the user. Named factories fill just
 * the fields that their code needs, and message() picks the sentence from the code and adds the
 * matching field.
 */
#include "models/UnzipServiceError.h"

#include <utility>

namespace sonavra {

// Private, so errors are made through the factories, which pair each code with its own data;
// unused fields stay empty or zero.
UnzipServiceError::UnzipServiceError(Code code, QString detail, quint16 method, qint64 limit)
    : m_code(code), m_detail(std::move(detail)), m_method(method), m_limit(limit)
{}

// The method number is kept as a number and detail() stays empty; message() formats it.
UnzipServiceError UnzipServiceError::unsupportedMethod(quint16 method)
{
    return {Code::unsupportedMethod, {}, method};
}

UnzipServiceError UnzipServiceError::tooLarge(qint64 limit)
{
    // The zero only fills the method's place, so that the limit lands in the fourth parameter.
    return {Code::tooLarge, {}, 0, limit};
}

QString UnzipServiceError::message() const
{
    switch (m_code) {
    case Code::corrupted:
        return QStringLiteral("Zip entry has inconsistent metadata: ") + m_detail;
    case Code::unsupportedEncrypted:
        return QStringLiteral("Encrypted zip entry ") + m_detail + QStringLiteral(" is not supported");
    case Code::unsupportedMethod:
        return QStringLiteral("Unsupported zip compression method ") + QString::number(m_method);
    case Code::crcMismatch:
        return QStringLiteral("CRC mismatch in zip entry ") + m_detail;
    case Code::decompressionFailed:
        return QStringLiteral("Failed to decompress zip entry ") + m_detail;
    case Code::pathTraversal:
        return QStringLiteral("Refused zip entry with traversal path: ") + m_detail;
    case Code::notAZip:
        return QStringLiteral("Not a zip archive");
    case Code::truncated:
        return QStringLiteral("Zip archive is truncated");
    case Code::unsupportedZip64:
        return QStringLiteral("Zip64 archives are not supported");
    case Code::unsupportedMultiDisk:
        return QStringLiteral("Multi-disk zip archives are not supported");
    case Code::unsupportedDataDescriptor:
        return QStringLiteral("Data-descriptor zips are not supported");
    case Code::unsupportedSymlink:
        return QStringLiteral("Refused zip entry with symbolic link: ") + m_detail;
    case Code::tooLarge:
        // With the service's default limit this reads "beyond the limit of 4294967296 bytes".
        return QStringLiteral("Zip archive expands beyond the limit of %1 bytes").arg(m_limit);
    case Code::fileSystem:
        return QStringLiteral("Could not unpack zip archive: ") + m_detail;
    }
    // Reached only by a code without a case above, so a new code needs its own case or its message
    // is empty.
    return {};
}

} // namespace sonavra
