/*
 * Binds the secret-store interface to the Vault and builds the language-model services on top of
 * it. Each store call goes straight to the Vault under the caller's key, with nothing cached here.
 */
#include "language-models/VaultSecretItemStore.h"

#include "foundation/Disk.h"
#include "foundation/UserDefaults.h"
#include "foundation/Vault.h"
#include "language-models/LanguageModelSourcesService.h"

namespace sonavra {

std::optional<QString> VaultSecretItemStore::read(const QString &key)
{
    return Vault::getString(key);
}

void VaultSecretItemStore::store(const QString &key, const QString &value)
{
    Vault::set(key, QJsonValue(value));
}

void VaultSecretItemStore::remove(const QString &key)
{
    Vault::remove(key);
}

bool VaultSecretItemStore::didNotAnswer(const std::exception &error) const
{
    const auto *vault = dynamic_cast<const VaultError *>(&error);
    // Any other exception type casts to null and yields false, so only a Vault error can report a
    // silent keyring.
    return vault && vault->keyringDidNotAnswer();
}

VaultSecretItemStore &VaultSecretItemStore::shared()
{
    static VaultSecretItemStore store;
    return store;
}

CustomLanguageModelService standardCustomLanguageModelService()
{
    // The shared store is static, so the pointer outlives the service. The lambda reads the
    // organisation when called, not here.
    return CustomLanguageModelService(
        {Disk::modelsFolder(), &VaultSecretItemStore::shared(), [] { return Vault::get(VaultKey::organization); }});
}

std::unique_ptr<LanguageModelSourcesService> standardLanguageModelSources()
{
    return std::make_unique<LanguageModelSourcesService>(standardCustomLanguageModelService(),
                                                         RemoteLanguageModelService(), UserDefaults::standard());
}

} // namespace sonavra
