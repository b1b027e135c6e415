/*
 * Keeps the built-in providers in one constant list that is built on first use, and answers
 * queries from it with copies. The host of each row is settled while the list is built, by an
 * environment variable or else the default, so a variable changed later in the run has no effect.
 * The scheme converters translate between the enum and its text form.
 */
#include "foundation/records/IntelligenceProvider.h"

#include <QHashFunctions>

namespace sonavra {

QString rawValue(IntelligenceProviderHostScheme scheme)
{
    return scheme == IntelligenceProviderHostScheme::http ? QStringLiteral("http") : QStringLiteral("https");
}

// The match is exact and case-sensitive, so "HTTPS" gives no value, and it is left to the caller
// to choose a default.
std::optional<IntelligenceProviderHostScheme> intelligenceProviderHostSchemeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("https"))
        return IntelligenceProviderHostScheme::https;
    if (raw == QLatin1String("http"))
        return IntelligenceProviderHostScheme::http;
    return std::nullopt;
}

// Hashes the same four fields that operator== compares, so equal providers get equal hashes.
size_t qHash(const IntelligenceProvider &provider, size_t seed) noexcept
{
    return qHashMulti(seed, provider.id, provider.name, provider.host, rawValue(provider.hostScheme));
}

namespace {

IntelligenceProvider row(const char *id, const char *name, const char *defaultHost,
                         IntelligenceProviderHostScheme scheme = IntelligenceProviderHostScheme::https)
{
    // The id "openai" gives SONAVRA_PROVIDER_HOST_OPENAI. Only the host can be replaced this way;
    // the scheme stays as the row states it.
    const QByteArray variable = QByteArray("SONAVRA_PROVIDER_HOST_") + QByteArray(id).toUpper();
    QString host = QString::fromLatin1(defaultHost);
    // Being set is what counts: a variable set to an empty text replaces the default with an empty
    // host.
    if (qEnvironmentVariableIsSet(variable.constData()))
        host = qEnvironmentVariable(variable.constData());
    return {QString::fromLatin1(id), QString::fromLatin1(name), host, scheme};
}

const QList<IntelligenceProvider> &table()
{
    static const QList<IntelligenceProvider> rows = {
        row("anthropic", "Anthropic", "api.anthropic.com"),
        row("cerebrium", "Cerebrium", "api.cortex.cerebrium.ai"),
        row("cohere", "Cohere", ""),
        row("custom", "Custom", ""),
        row("deepgram", "Deepgram", "api.deepgram.com"),
        row("elevenlabs", "ElevenLabs", "api.elevenlabs.io"),
        row("gemini", "Gemini", "generativelanguage.googleapis.com"),
        row("grok", "Grok", "api.x.ai"),
        row("groq", "Groq", "api.groq.com"),
        row("nvidia", "Nvidia", ""),
        row("ollama", "Ollama", "127.0.0.1:11434", IntelligenceProviderHostScheme::http),
        row("openai", "OpenAI", "api.openai.com"),
        row("n3", "N3", ""),
        row("sonavra", "Sonavra", "api.sonavra.com"),
    };
    return rows;
}

} // namespace

QList<IntelligenceProvider> IntelligenceProvider::all()
{
    return table();
}

std::optional<IntelligenceProvider> IntelligenceProvider::lookup(const QString &id)
{
    for (const IntelligenceProvider &provider : table())
        if (provider.id == id)
            return provider;
    return std::nullopt;
}

} // namespace sonavra
