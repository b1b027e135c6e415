// libsecret first: Qt's keyword macros clash with member names in GIO headers.
#include <libsecret/secret.h>

#include "foundation/UserDefaults.h"
#include "foundation/Vault.h"
#include "platform/keychain/SecretStore.h"
#include "support/TempDir.h"

#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Items of the Secret Service with these attributes, counted behind the Vault's back.
int countItems(const QString &service, const QString &account)
{
    // g_hash_table_new installs no destroy functions, so the table only borrows its keys and
    // values. The two byte arrays must outlive the search, which is why they are named locals and
    // not temporaries inside the inserts.
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    g_hash_table_insert(attributes, gpointer("service"), gpointer(s.constData()));
    g_hash_table_insert(attributes, gpointer("account"), gpointer(a.constData()));
    GError *error = nullptr;
    // With no schema the match rests on the attributes alone. SECRET_SEARCH_ALL matters: without
    // it the search stops at the first match, and a duplicated item would still count as 1.
    GList *items = secret_service_search_sync(nullptr, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        // No real count is negative, so a caller's comparison fails as well as the failure
        // recorded here.
        return -1;
    }
    const int n = int(g_list_length(items));
    // No match is a null list, which GLib treats as empty: the length is 0 and freeing it does
    // nothing.
    g_list_free_full(items, g_object_unref);
    return n;
}

// A new random name on each call, so tests and repeated runs on one keyring do not meet each
// other's items.
QString freshAccount()
{
    return "test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Reaches the items the Vault keeps under its test service without passing through the Vault's
// cache, so a test can check or change what is really stored.
keychain::SecretStore testStore()
{
    return keychain::SecretStore(Vault::kTestService);
}

// Runs f and hands back the kind of the VaultError it throws. If nothing is thrown the result is
// still osstatus, which may equal what the caller expects, so it is ADD_FAILURE that fails the
// test then. Exceptions of other types pass through.
VaultError::Kind failureKind(const std::function<void()> &f, qint32 *status = nullptr)
{
    try {
        f();
    } catch (const VaultError &e) {
        // Written only when a VaultError arrives; otherwise the caller's variable keeps the value
        // of an earlier call.
        if (status)
            *status = e.status();
        return e.kind();
    }
    ADD_FAILURE() << "no VaultError";
    return VaultError::Kind::osstatus;
}

class VaultTest : public testing::Test
{
protected:
    // The cache is static and outlives a test, so it is emptied on both sides: no test reads a
    // value left by the one before it.
    void SetUp() override { Vault::dropCache(); }
    void TearDown() override { Vault::dropCache(); }
    // Built before SetUp and destroyed after TearDown, so the directories exist for the whole
    // test.
    test::IsolatedDirs dirs;
};

TEST_F(VaultTest, TestRunsUseTheTestService)
{
    EXPECT_EQ(Vault::service(), "com.Corvane.sonavra-ios.tests.vault");
    const QString account = freshAccount();
    Vault::set(account, "k");
    EXPECT_EQ(countItems("com.Corvane.sonavra-ios.tests.vault", account), 1);
    // The write must not reach the service name without ".tests" as well.
    EXPECT_EQ(countItems("com.Corvane.sonavra-ios.vault", account), 0);
    Vault::remove(account);
}

TEST_F(VaultTest, SetGetUpdateRemove)
{
    const QString account = freshAccount();
    EXPECT_EQ(Vault::getString(account), std::nullopt);

    Vault::set(account, QStringLiteral("sk-first"));
    // Without this the next read could be answered from memory and would prove nothing about the
    // keyring.
    Vault::dropCache();
    EXPECT_EQ(Vault::getString(account), "sk-first");
    keychain::Outcome outcome;
    // Values are kept as JSON text, so the eight characters of sk-first are stored as ten bytes,
    // quotes included.
    EXPECT_EQ(testStore().find(account, &outcome), QByteArray("\"sk-first\"")) << "a JSON string literal";

    Vault::set(account, QStringLiteral("sk-second"));
    Vault::dropCache();
    EXPECT_EQ(Vault::getString(account), "sk-second");
    EXPECT_EQ(countItems(Vault::kTestService, account), 1) << "updated in place, not duplicated";

    Vault::remove(account);
    Vault::dropCache();
    EXPECT_EQ(Vault::get(account), std::nullopt);
    EXPECT_EQ(countItems(Vault::kTestService, account), 0);
    EXPECT_NO_THROW(Vault::remove(account)) << "nothing to remove is not an error";
}

TEST_F(VaultTest, ObjectsRoundTripThroughTheKeyring)
{
    // A boolean, a number and a string with a slash: each must come back with its type and its
    // exact text, since the comparison below is on the whole object.
    const QJsonObject organization{{"allowCloudModels", false}, {"retentionDays", 30}, {"name", "Acme/West"}};
    Vault::set(VaultKey::organization, organization);
    Vault::dropCache();
    const auto value = Vault::get(VaultKey::organization);
    ASSERT_TRUE(value && value->isObject());
    EXPECT_EQ(value->toObject(), organization);
    Vault::remove(VaultKey::organization);
}

TEST_F(VaultTest, GetAfterSetIsServedFromTheCache)
{
    const QString account = freshAccount();
    Vault::set(account, QStringLiteral("cached"));
    // Deletes the item behind the Vault's back. The cache does not notice, so the value is still
    // returned until dropCache sends the next read to the keyring.
    ASSERT_TRUE(testStore().remove(account).ok());
    EXPECT_EQ(Vault::getString(account), "cached");
    Vault::dropCache();
    EXPECT_EQ(Vault::getString(account), std::nullopt);
}

TEST_F(VaultTest, UnreadableItemsAreDecodingFailures)
{
    const QString account = freshAccount();
    ASSERT_TRUE(testStore().store(account, "not json", "x").ok());
    EXPECT_EQ(failureKind([&] { Vault::get(account); }), VaultError::Kind::decodingFailed);
    // 42 is valid JSON but not a string, so here it is the typed read that must refuse, where the
    // case above already fails at parsing.
    ASSERT_TRUE(testStore().store(account, "42", "x").ok());
    EXPECT_EQ(failureKind([&] { Vault::getString(account); }), VaultError::Kind::decodingFailed);
    Vault::remove(account);
}

TEST_F(VaultTest, DeviceIdentifierIsStableUntilReset)
{
    // The identifier lives under a fixed account, so one left by an earlier run has to go before
    // the first call can create a new one.
    Vault::resetDeviceIdentifier();
    const QString first = Vault::deviceIdentifier();
    // Upper case only: QUuid writes lower-case digits, so an identifier passed on just as QUuid
    // prints it would not match.
    static const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(uuid.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(Vault::deviceIdentifier(), first);
    Vault::dropCache();
    EXPECT_EQ(Vault::deviceIdentifier(), first) << "kept in the keyring";

    Vault::resetDeviceIdentifier();
    const QString second = Vault::deviceIdentifier();
    EXPECT_NE(second, first);
    Vault::resetDeviceIdentifier();
}

TEST_F(VaultTest, DeviceIdentifierAdoptsTheInstallationIdentifier)
{
    Vault::resetDeviceIdentifier();
    // With nothing in the keyring after the reset, this value is taken over instead of a new one
    // being generated.
    UserDefaults::standard().setValue(Vault::kInstallationIdentifierKey, "0B7E5B1C-1111-4222-8333-944455556666");
    UserDefaults::standard().sync();
    EXPECT_EQ(Vault::deviceIdentifier(), "0B7E5B1C-1111-4222-8333-944455556666");
    Vault::dropCache();
    EXPECT_EQ(Vault::getString("deviceIdentifier"), "0B7E5B1C-1111-4222-8333-944455556666") << "and stores it";
    Vault::resetDeviceIdentifier();
    // The reset must clear this key too, or the next deviceIdentifier call would adopt the old
    // value again.
    EXPECT_FALSE(UserDefaults::standard().contains(Vault::kInstallationIdentifierKey));
}

// The rest run against a keyring of their own or none, never the shared one.
TEST(VaultWithoutKeyring, AbsentSecretServiceIsAClearError)
{
    test::IsolatedDirs dirs;
    // Nothing listens on this path, so connecting fails. GIO looks the address up when it opens
    // the session bus and shares the connection while it lives, so the variable has to be set
    // before the first access to the keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dirs.path() + "/no-bus").toUtf8());
    qint32 status = 0;
    EXPECT_EQ(failureKind([] { Vault::get(QStringLiteral("anything")); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::notAvailable);
    EXPECT_EQ(failureKind([] { Vault::set(QStringLiteral("anything"), "v"); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::notAvailable);
    // Nothing was saved, so nothing reads back.
    EXPECT_EQ(failureKind([] { Vault::get(QStringLiteral("anything")); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(QDir(dirs.path()).entryList(QDir::Files).size(), 0) << "no fallback file";
    // deviceIdentifier never fails: it still gives an identifier for this process.
    const QString id = Vault::deviceIdentifier();
    EXPECT_FALSE(id.isEmpty());
    // Nothing could be stored, yet a second call has to repeat the first answer.
    EXPECT_EQ(Vault::deviceIdentifier(), id);
}

TEST(VaultWithoutKeyring, LockedKeyringIsAClearErrorAndNeverPrompts)
{
    test::IsolatedDirs dirs;
    const QString script = qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    const QString dir = dirs.path() + "/kr";
    // Stops the keyring service on every way out of the test, a failed assertion included. It is
    // declared after dirs and so destroyed before it: the directory is still there when the script
    // is told to stop.
    struct Stopper
    {
        QString script, dir;
        ~Stopper() { QProcess::execute(script, {"stop", dir}); }
    } stopper{script, dir};
    // execute blocks until the script exits, so "start" has to leave the service running behind it
    // with its bus at dir/bus. A script that cannot be run gives a negative result and ends the
    // test here.
    ASSERT_EQ(QProcess::execute(script, {"start", dir}), 0);
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir + "/bus").toUtf8());

    Vault::set(QStringLiteral("locked.test"), "before");
    Vault::dropCache();

    GError *error = nullptr;
    // The collections must be asked for at this point: without this flag the getter below returns
    // null.
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    ASSERT_TRUE(service) << (error ? error->message : "");
    GList *collections = secret_service_get_collections(service);
    ASSERT_TRUE(collections);
    // Returns how many collections were locked. The list and the service are references owned
    // here, hence the two releases that follow.
    EXPECT_GE(secret_service_lock_sync(service, collections, nullptr, nullptr, &error), 1);
    g_list_free_full(collections, g_object_unref);
    g_object_unref(service);

    qint32 status = 0;
    EXPECT_EQ(failureKind([] { Vault::get(QStringLiteral("locked.test")); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::interactionNotAllowed);
    EXPECT_EQ(failureKind([] { Vault::set(QStringLiteral("locked.test"), "after"); }, &status),
              VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::interactionNotAllowed);
    // The refused value is nowhere: a read asks the keyring, which is still locked.
    EXPECT_EQ(failureKind([] { Vault::get(QStringLiteral("locked.test")); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::interactionNotAllowed);
    // Removing an absent item is no error, but a locked keyring cannot confirm that anything was
    // removed, so this has to fail.
    EXPECT_EQ(failureKind([] { Vault::remove(QStringLiteral("locked.test")); }, &status), VaultError::Kind::osstatus);
    EXPECT_EQ(status, keychain::status::interactionNotAllowed);
}

} // namespace
