/*
 * Checks, against a real keyring service, that a mode's API key is kept in the Vault under an
 * account of its own and never in the mode's file. Some tests use VaultModeSecrets directly;
 * another passes it to a ModeManager, saves a mode, and opens a second manager to see the key come
 * back. The last test follows a policy from the Vault into changeType(). The folder is new for
 * each test but the Vault is shared, so the fixture removes the organization entry before and
 * after.
 */
#include "shell/stores/ModeManager.h"
#include "shell/stores/VaultModeSecrets.h"

#include "support/TempDir.h"

#include "foundation/Vault.h"
#include "foundation/records/Organization.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Against the private Secret Service of the keyring fixture.
class ModeSecretsInVault : public ::testing::Test
{
protected:
    ModeSecretsInVault()
    {
        // A policy left by an earlier run would change what the tests below expect, so each starts
        // with none.
        Vault::remove(VaultKey::organization);
        QDir().mkpath(folder());
    }
    ~ModeSecretsInVault() override { Vault::remove(VaultKey::organization); }
    QString folder() const { return dirs.path() + "/modes"; }
    void load(ModeManager &m)
    {
        bool done = false;
        // The manager and the flag are passed as parameters, not captured, so they live in the
        // coroutine frame and not in the lambda.
        auto run = [](ModeManager *manager, bool *flag) -> QCoro::Task<void> {
            co_await manager->loadModes({});
            *flag = true;
        };
        auto task = run(&m, &done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    test::IsolatedDirs dirs;
};

TEST_F(ModeSecretsInVault, KeysRoundTripUnderTheirOwnAccount)
{
    VaultModeSecrets secrets;
    // The time in the key keeps it apart from entries that an earlier run may have left in the
    // keyring.
    const QString key = "mode-" + QString::number(QDateTime::currentMSecsSinceEpoch());
    EXPECT_TRUE(secrets.save(key, "sk-live-1"));
    EXPECT_EQ(secrets.read(key), "sk-live-1");
    EXPECT_EQ(Vault::getString(VaultModeSecrets::account(key)), "sk-live-1");
    EXPECT_FALSE(Vault::getString(key)); // never under the bare mode key
    // Saving an empty key counts as success and removes the entry.
    EXPECT_TRUE(secrets.save(key, ""));
    EXPECT_FALSE(secrets.read(key));
    secrets.save(key, "again");
    secrets.remove(key);
    EXPECT_FALSE(secrets.read(key));
}

TEST_F(ModeSecretsInVault, ModeFilesCarryNoKeyAndLoadItBack)
{
    auto secrets = ModeManager::keychainSecrets();
    Mode mode = Mode::defaultVoiceMode();
    mode.key = "organization"; // a mode key that is also the name of a keychain entry
    mode.name = "Org";
    mode.languageModelAPIKey = "sk-mode";
    OrganizationVaultData policy;
    // Set away from the default, so a policy that was lost or overwritten would not compare equal
    // below.
    policy.speakerSeparationEnabled = false;
    Vault::set(VaultKey::organization, policy.toJson());
    {
        // Works without a portal. The block ends the manager before its file is read and before
        // the second one opens the folder.
        ModeManager m(nullptr, folder(), secrets, 0);
        load(m);
        m.updateMode(mode, 0);
        m.flush();
    }
    QFile file(folder() + "/organization.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("sk-mode"));
    // The organisation policy is untouched by the mode's key.
    EXPECT_EQ(OrganizationVaultData::fromJson(*Vault::get(VaultKey::organization)), policy);

    ModeManager again(nullptr, folder(), secrets, 0);
    load(again);
    // The key may arrive after the load is done, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.mode("organization")->languageModelAPIKey == "sk-mode"; }, 30000));
    again.deleteMode(mode);
    again.flush();
    EXPECT_FALSE(secrets->read("organization"));
}

TEST_F(ModeSecretsInVault, MeetingModesFollowTheStoredSpeakerSeparationPolicy)
{
    ModeManager m(nullptr, folder(), nullptr);
    Mode note = Mode::defaultVoiceMode();
    note.key = "n";
    note.name = "Note";
    note.type = ModeType::note;
    // With no policy stored, a mode turned into a meeting has speaker separation on.
    EXPECT_TRUE(m.changeType(note, ModeType::meeting).diarize); // no policy stored

    OrganizationVaultData policy;
    policy.speakerSeparationEnabled = false;
    Vault::set(VaultKey::organization, policy.toJson());
    // The same manager, made before the policy was stored, now follows it: changeType() reads the
    // policy at each call, not once at construction.
    EXPECT_FALSE(m.changeType(note, ModeType::meeting).diarize);
}

} // namespace
