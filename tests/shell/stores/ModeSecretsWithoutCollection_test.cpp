// Mode API keys on a desktop whose keyring has no default collection (the
// keyring_without_collection fixture): nothing can be kept there, and nothing needs to be when
// there is no key.
#include "shell/stores/VaultModeSecrets.h"

#include "foundation/Vault.h"
#include "platform/keychain/SecretStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(ModeSecretsWithoutCollection, NoKeyIsNothingToStoreAndAKeyIsRefusedWithoutAThrow)
{
    VaultModeSecrets secrets;
    EXPECT_EQ(secrets.read(QStringLiteral("voice")), std::nullopt);
    // A mode without a key, as every first start writes one: done, nothing to remove.
    EXPECT_TRUE(secrets.save(QStringLiteral("voice"), QString()));
    // A key has nowhere to go: the caller learns it.
    EXPECT_FALSE(secrets.save(QStringLiteral("voice"), QStringLiteral("sk-test")));
    secrets.remove(QStringLiteral("voice"));
}

// What every start reads (the organization's record, its models and policies) is simply not
// there; only a write says why it cannot be kept.
TEST(ModeSecretsWithoutCollection, ReadsFindNothingWithoutAThrowAndAWriteSaysWhy)
{
    Vault::dropCache();
    for (const VaultKey key : {VaultKey::organization, VaultKey::deviceIdentifier}) {
        EXPECT_NO_THROW(EXPECT_EQ(Vault::get(key), std::nullopt)) << accountName(key).toStdString();
        EXPECT_NO_THROW(EXPECT_EQ(Vault::getString(accountName(key)), std::nullopt));
    }
    try {
        Vault::set(VaultKey::organization, QJsonObject{{"models", QJsonArray{}}});
        ADD_FAILURE() << "a write into a missing collection was taken";
    } catch (const VaultError &error) {
        EXPECT_EQ(error.status(), keychain::status::noSuchKeychain);
    }
    Vault::dropCache();
    EXPECT_EQ(Vault::get(VaultKey::organization), std::nullopt);
}
