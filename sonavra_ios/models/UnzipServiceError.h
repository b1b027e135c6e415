#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QtGlobal>

namespace sonavra {

// Why an archive could not be unpacked; message() is the user-facing text.
class UnzipServiceError : public Error
{
public:
    enum class Code {
        corrupted,
        unsupportedEncrypted,
        unsupportedMethod,
        crcMismatch,
        decompressionFailed,
        pathTraversal,
        notAZip,
        truncated,
        unsupportedZip64,
        unsupportedMultiDisk,
        unsupportedDataDescriptor,
        // Entries that would materialise as symbolic links on disk.
        unsupportedSymlink,
        // The archive declares more content than one extraction may write.
        tooLarge,
        // Reading the archive or writing the tree failed; detail() says where and why.
        fileSystem,
    };

    static UnzipServiceError corrupted(const QString &name) { return {Code::corrupted, name}; }
    static UnzipServiceError unsupportedEncrypted(const QString &name) { return {Code::unsupportedEncrypted, name}; }
    static UnzipServiceError unsupportedMethod(quint16 method);
    static UnzipServiceError crcMismatch(const QString &name) { return {Code::crcMismatch, name}; }
    static UnzipServiceError decompressionFailed(const QString &name) { return {Code::decompressionFailed, name}; }
    static UnzipServiceError pathTraversal(const QString &name) { return {Code::pathTraversal, name}; }
    static UnzipServiceError unsupportedSymlink(const QString &name) { return {Code::unsupportedSymlink, name}; }
    static UnzipServiceError notAZip() { return {Code::notAZip, {}}; }
    static UnzipServiceError truncated() { return {Code::truncated, {}}; }
    static UnzipServiceError unsupportedZip64() { return {Code::unsupportedZip64, {}}; }
    static UnzipServiceError unsupportedMultiDisk() { return {Code::unsupportedMultiDisk, {}}; }
    static UnzipServiceError unsupportedDataDescriptor() { return {Code::unsupportedDataDescriptor, {}}; }
    static UnzipServiceError tooLarge(qint64 limit); // limit in bytes
    static UnzipServiceError fileSystem(const QString &detail) { return {Code::fileSystem, detail}; }

    Code kind() const { return m_code; }
    QString domain() const override { return QStringLiteral("UnzipServiceError"); }
    qint64 code() const override { return qint64(m_code); }
    QString localizedDescription() const override { return message(); }
    // The entry name for the per-entry cases, the failure detail for fileSystem.
    const QString &detail() const { return m_detail; }
    quint16 method() const { return m_method; }
    qint64 limit() const { return m_limit; } // bytes
    QString message() const;

private:
    UnzipServiceError(Code code, QString detail, quint16 method = 0, qint64 limit = 0);

    Code m_code;
    QString m_detail;
    quint16 m_method;
    qint64 m_limit;
};

} // namespace sonavra
