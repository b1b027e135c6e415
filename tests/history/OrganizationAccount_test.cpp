/*
 * Checks that an organisation's policy and account key can be read back from the vault, and that
 * the policy's retention limit decides which recordings a cleanup deletes. The first test calls
 * the reader functions directly. The second stores two takes in a real database and recordings
 * folder, then lets HistoryManager do the cleanup. Vault entries and user defaults are reached
 * through static calls rather than fixture members, so the fixture clears its two vault entries
 * around each test.
 */
#include "support/history/RecordingFixtures.h"

#include "foundation/UserDefaults.h"
#include "foundation/Vault.h"
#include "history/HistoryManager.h"
#include "history/OrganizationAccount.h"
#include "support/Await.h"
#include "support/TempDir.h"

#include <QDir>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// The organisation policy and account key as the history and the statistics upload read them
// from the private keyring.
class OrganizationAccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also runs as TearDown, so a policy written by one test can't shorten the retention seen
        // by the next.
        Vault::remove(VaultKey::organization);
        Vault::remove(QString::fromLatin1(accountKeyVaultAccount));
    }
    void TearDown() override { SetUp(); }
    test::IsolatedDirs dirs;
};

TEST_F(OrganizationAccountTest, PolicyIsReadFromTheVaultAndUnreadableOnesCountAsNone)
{
    EXPECT_FALSE(organizationPolicyFromVault().has_value());
    EXPECT_FALSE(accountKeyFromVault().has_value());
    Vault::set(VaultKey::organization,
               QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "Acme"}, {"slug", "acme"}}},
                           {"enableSyncStats", true},
                           {"recordingRetentionDuration", 86400}});
    Vault::set(QString::fromLatin1(accountKeyVaultAccount), QStringLiteral("acct-1"));
    const auto policy = organizationPolicyFromVault();
    ASSERT_TRUE(policy.has_value());
    EXPECT_TRUE(policy->syncStatsEnabled);
    EXPECT_EQ(organizationRetentionFromVault(), 86400.0);
    EXPECT_EQ(accountKeyFromVault(), QStringLiteral("acct-1"));
    Vault::set(VaultKey::organization, QJsonObject{{"enableSyncStats", "yes"}}); // wrong type
    EXPECT_FALSE(organizationPolicyFromVault().has_value());
    EXPECT_FALSE(organizationRetentionFromVault().has_value());
}

TEST_F(OrganizationAccountTest, CleanUpWithTheAppsOwnStoresFollowsTheOrganisationPolicy)
{
    DatabaseManager manager(dirs.path() + "/sonavra.sqlite");
    RecordingRepository repository(manager, dirs.path() + "/recordings");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    RecordingMetadata recent = test::makeRecording(1, now.addSecs(-3600));
    RecordingMetadata old = test::makeRecording(2, now.addDays(-3));
    for (const auto &m : {recent, old}) {
        // The folder has to exist first, because storeTake refuses a take without one.
        QDir().mkpath(repository.recordingsPath() + "/" + m.folderName);
        repository.storeTake(m);
    }
    // With no local limit, only the policy's 86400 seconds can expire a take: the recent one is
    // 3600 seconds old, the other three days, or 259200.
    UserDefaults::standard().setValue("recordingPreservationPeriod", 0); // forever
    Vault::set(VaultKey::organization, QJsonObject{{"recordingRetentionDuration", 86400}});
    HistoryManager history(repository);
    test::await(history.cleanupExpiredRecordings());
    const auto remaining = repository.fetchRecent(10);
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining.first().id, recent.id);
    EXPECT_FALSE(QFileInfo::exists(repository.recordingsPath() + "/take-2"));
}

} // namespace
