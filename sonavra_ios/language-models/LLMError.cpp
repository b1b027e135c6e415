/*
 * Turns a failed answer into an error with a readable message. fromBody first tries the structured
 * shape through fromErrorBody and falls back to the bare status, so it gives an error for whatever
 * body arrives.
 */
#include "language-models/LLMError.h"

#include "foundation/Redact.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sonavra {

LLMError::LLMError(QString message, qint64 statusCode) : m_message(std::move(message)), m_statusCode(statusCode) {}

std::optional<LLMError> LLMError::fromErrorBody(const QByteArray &data, qint64 statusCode)
{
    // An empty or malformed body parses to a null document, which isObject() turns down, so it
    // ends as nothing rather than as a parse failure.
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (doc.isObject()) {
        const QJsonValue error = doc.object().value("error");
        if (error.isObject()) {
            const QJsonValue message = error.toObject().value("message");
            if (message.isString())
                // Providers echo the key they refused; it must not reach a log line or the screen.
                return LLMError("API Error: " + redactSecrets(message.toString()), statusCode);
        }
    }
    return std::nullopt;
}

LLMError LLMError::fromBody(const QByteArray &data, qint64 statusCode)
{
    if (std::optional<LLMError> error = fromErrorBody(data, statusCode))
        return *error;
    return LLMError("Request failed with status " + QString::number(statusCode), statusCode);
}

LLMRequestError::LLMRequestError(LLMRequestErrorCode code, QString message)
    : m_code(code), m_message(std::move(message))
{}

} // namespace sonavra
