#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "foundation/Error.h"

namespace sonavra {

// The failure of a language-model request whose endpoint answered with a non-success status
// (or, for the Anthropic format, reported an error event inside the stream).
class LLMError : public Error
{
public:
    LLMError(QString message, qint64 statusCode);
    // Reads {"error":{"message":…}} from an error body; any other body gives
    // "Request failed with status <code>".
    static LLMError fromBody(const QByteArray &data, qint64 statusCode);
    // The error of a body of that shape only; nothing for any other body.
    static std::optional<LLMError> fromErrorBody(const QByteArray &data, qint64 statusCode);

    const QString &message() const { return m_message; }
    qint64 statusCode() const { return m_statusCode; }
    // The user-facing description.
    QString errorDescription() const { return m_message; }
    QString domain() const override { return QStringLiteral("LLMError"); }
    qint64 code() const override { return m_statusCode; }
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
    qint64 m_statusCode;
};

// Failures of the request itself rather than of the provider's answer.
enum class LLMRequestErrorCode {
    // A request carrying the user's or the organisation's key would go over plain http to a
    // host that is not this machine.
    insecureTransport,
    // The completion URL, with its query items, forms no usable URL.
    badURL,
    // One line of the event stream grew past the limit without ending.
    lineTooLong,
    // A successful status whose body holds no event and no whole answer of the format.
    unreadableAnswer,
};

class LLMRequestError : public Error
{
public:
    LLMRequestError(LLMRequestErrorCode code, QString message);
    LLMRequestErrorCode kind() const { return m_code; }
    QString errorDescription() const { return m_message; }
    QString domain() const override { return QStringLiteral("LLMRequestError"); }
    qint64 code() const override { return qint64(m_code); }
    QString localizedDescription() const override { return m_message; }

private:
    LLMRequestErrorCode m_code;
    QString m_message;
};

} // namespace sonavra
