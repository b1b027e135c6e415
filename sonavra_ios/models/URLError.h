#pragma once

#include "foundation/Error.h"

#include <QString>

#include <exception>

namespace sonavra {

// A URL-loading failure of the model code: an address that forms no URL, an answer that is not
// the one asked for, a transfer that stopped.
class URLError : public Error
{
public:
    enum class Code {
        badURL,
        badServerResponse, // a status other than 200, or a body of the wrong length
        cancelled,
        timedOut,
        cannotConnect,
        networkConnectionLost,
        insecureConnection, // plain http to a host that is not this machine
        cannotWriteToFile,
        plainHttpOutsideLocalNetwork, // a model's endpoint over plain http beyond the local network
    };

    explicit URLError(Code code, QString detail = {}) : m_code(code), m_detail(std::move(detail)) {}

    Code kind() const { return m_code; }
    const QString &detail() const { return m_detail; }
    QString domain() const override { return QStringLiteral("URLError"); }
    qint64 code() const override { return qint64(m_code); }
    QString localizedDescription() const override;

private:
    Code m_code;
    QString m_detail;
};

// True for every way a piece of work reports that it was cancelled: CancelledError, or a
// transport or URL-loading failure of kind "cancelled".
bool isCancellation(std::exception_ptr error);

} // namespace sonavra
