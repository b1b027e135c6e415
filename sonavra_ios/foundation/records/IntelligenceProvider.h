#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

enum class IntelligenceProviderHostScheme { https, http };

QString rawValue(IntelligenceProviderHostScheme scheme);
std::optional<IntelligenceProviderHostScheme> intelligenceProviderHostSchemeFromRaw(const QString &raw);

// A service that hosts voice or language models, with the host its requests go to.
struct IntelligenceProvider
{
    QString id;   // what Mode.languageModelProviderID and the model catalogue refer to
    QString name; // display name
    QString host; // "host" or "host:port"; empty when the provider has no fixed host
    IntelligenceProviderHostScheme hostScheme = IntelligenceProviderHostScheme::https;

    bool operator==(const IntelligenceProvider &) const = default;

    // The built-in row with exactly this id, or none.
    static std::optional<IntelligenceProvider> lookup(const QString &id);
    // The fourteen built-in providers in table order. A host is a setting: the environment
    // variable SONAVRA_PROVIDER_HOST_<ID in upper case> replaces the default when set.
    static QList<IntelligenceProvider> all();
};

size_t qHash(const IntelligenceProvider &provider, size_t seed = 0) noexcept;

} // namespace sonavra
