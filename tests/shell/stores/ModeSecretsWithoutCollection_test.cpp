// Mode API keys on a desktop whose keyring has no default collection (the
// keyring_without_collection fixture): nothing can be kept there, and nothing needs to be when
// there is no key.
#include "shell/stores/VaultModeSecrets.h"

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
