#pragma once

#include "language-models/CustomLanguageModelService.h"

#include <memory>

namespace sonavra {

// Custom configurations' keys as Vault items (the Secret Service), stored as JSON strings.
class VaultSecretItemStore : public SecretItemStore
{
public:
    std::optional<QString> read(const QString &key) override;
    void store(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    bool didNotAnswer(const std::exception &error) const override;

    static VaultSecretItemStore &shared();
};

// The service over the app's models folder, the Vault and its organisation record.
CustomLanguageModelService standardCustomLanguageModelService();

class LanguageModelSourcesService;
// The model manager's language-model sources over the app's stores (the standard defaults hold
// the cached cloud list).
std::unique_ptr<LanguageModelSourcesService> standardLanguageModelSources();

} // namespace sonavra
