#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace sonavra {

// The failure of a language-model request whose endpoint answered with a non-success status
// (or, for the Anthropic format, reported an error event inside the stream).
class LLMError : public std::exception
{
public:
    LLMError(QString message, qint64 statusCode);
    // Reads {"error":{"message":…}} from an error body; any other body gives
    // "Request failed with status <code>".
    static LLMError fromBody(const QByteArray &data, qint64 statusCode);

    const QString &message() const { return m_message; }
    qint64 statusCode() const { return m_statusCode; }
    // The user-facing description.
    QString errorDescription() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    qint64 m_statusCode;
    QByteArray m_what;
};

// Failures raised before anything is sent.
enum class LLMRequestErrorCode {
    // A request carrying the user's or the organisation's key would go over plain http to a
    // host that is not this machine.
    insecureTransport,
    // The completion URL, with its query items, forms no usable URL.
    badURL,
};

class LLMRequestError : public std::exception
{
public:
    LLMRequestError(LLMRequestErrorCode code, QString message);
    LLMRequestErrorCode code() const { return m_code; }
    QString errorDescription() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    LLMRequestErrorCode m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace sonavra
