#pragma once

#include "models/Model.h"
#include "models/ModelTypes.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace sonavra {

// What a key test found out.
enum class KeyTestResult {
    accepted,    // the provider answered the completion
    rejected,    // the provider refused the request (a 4xx other than 429) or it could not be made
    unavailable, // busy or failing (429, 5xx): says nothing about the key either way
};

// Tests a user's own provider key and lists the chat models it can use.
class BYOKService
{
public:
    struct Options
    {
        QUrl openAIBase;    // empty: https:// and OpenAI's API host
        QUrl anthropicBase; // empty: https:// and Anthropic's API host
        std::chrono::milliseconds listTimeout{10000};
    };

    BYOKService() = default;
    explicit BYOKService(Options options) : m_options(std::move(options)) {}

    // Streams "Reply OK." / "OK" through the language-model client and waits for the first
    // piece. True only when the key was accepted; never throws.
    QCoro::Task<bool> testAPIKey(const Model &model) const;
    QCoro::Task<KeyTestResult> checkAPIKey(const Model &model) const;

    // The key's chat models at OpenAI, newest first, snapshots and special-purpose models left
    // out; none on any failure or when nothing is left. Never throws.
    QCoro::Task<std::optional<QList<ModelID>>> fetchOpenAIModelIDs(const QString &apiKey) const;
    // The key's models at Anthropic, in the provider's order; none on failure or when empty.
    QCoro::Task<std::optional<QList<ModelID>>> fetchAnthropicModelIDs(const QString &apiKey) const;

    // The OpenAI filter and order, on the decoded list body.
    static std::optional<QList<ModelID>> openAIModelIDs(const QByteArray &body);
    static std::optional<QList<ModelID>> anthropicModelIDs(const QByteArray &body);

private:
    QUrl base(const QString &providerID, const QUrl &configured) const;
    Options m_options;
};

} // namespace sonavra
