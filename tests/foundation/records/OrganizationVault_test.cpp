/*
 * Exercises the organization policy as stored in the vault: absent, stored and read back, removed,
 * and present but undecodable. The vault keeps an in-memory copy beside the stored item, so the
 * tests drop that cache between writing and reading to reach the item itself.
 */
#include "foundation/Vault.h"
#include "foundation/records/Organization.h"

#include "support/RecordFixtures.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

class OrganizationVaultTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes what an earlier test may have left, then drops the cache, so that each test
        // starts from an empty store with no copy in memory.
        OrganizationVaultData::removeStored();
        Vault::dropCache();
    }
    void TearDown() override { OrganizationVaultData::removeStored(); }

    IsolatedDirs dirs;
};

TEST_F(OrganizationVaultTest, NothingStoredMeansNoPolicy)
{
    EXPECT_FALSE(OrganizationVaultData::stored());
}

TEST_F(OrganizationVaultTest, StoredPolicyReadsBackFromTheKeychain)
{
    const auto policy = OrganizationVaultData::fromJson(readRecordFixture("organization/full.json"));
    policy.store();
    Vault::dropCache(); // read the item itself, not the in-memory copy
    EXPECT_EQ(OrganizationVaultData::stored(), policy);
    EXPECT_EQ(Vault::get(VaultKey::organization), QJsonValue(policy.toJson()));

    OrganizationVaultData::removeStored();
    Vault::dropCache();
    EXPECT_FALSE(OrganizationVaultData::stored());
}

TEST_F(OrganizationVaultTest, UndecodableStoredPolicyIsAnErrorAndStaysStored)
{
    // Writes a string where a boolean belongs, going around the policy type, which could not
    // produce such a value.
    Vault::set(VaultKey::organization, QJsonObject{{"enableSyncStats", "yes"}});
    Vault::dropCache();
    try {
        OrganizationVaultData::stored();
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.path(), "enableSyncStats");
    }
    // A policy that cannot be read must not be deleted or pass for "no policy", since its
    // restrictions would then vanish without notice.
    EXPECT_TRUE(Vault::get(VaultKey::organization));
}
