// The keyring as a desktop may leave it: its daemon replaced by another on the same bus while
// the program runs, or stopped (SIGSTOP), so that its bus takes the calls and holds them.
#include "platform/keychain/SecretStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

using namespace sonavra;

namespace {

class SecretStoreService : public testing::Test
{
protected:
    void SetUp() override
    {
        // The unix socket's path must stay short: the keyring's folder sits right under /tmp.
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(QProcess::execute(script(), {"start", dir.path()}), 0);
        // Before any call: the session bus is chosen at the first one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.path() + "/bus").toUtf8());
    }
    void TearDown() override
    {
        if (const pid_t pid = keyringPid(); pid > 0)
            ::kill(pid, SIGCONT);
        QProcess::execute(script(), {"stop", dir.path()});
    }
    static QString script()
    {
        return qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    }
    pid_t keyringPid() const
    {
        QFile file(dir.path() + "/keyring.pid");
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }
    static QString freshAccount() { return "service." + QUuid::createUuid().toString(QUuid::WithoutBraces); }

    QTemporaryDir dir{"/tmp/sonavra-ks-XXXXXX"};
    const keychain::SecretStore store{QStringLiteral("com.Corvane.sonavra-ios.tests.service")};
};

TEST_F(SecretStoreService, ADaemonThatTookThePlaceOfTheFirstIsTheOneAsked)
{
    const QString before = freshAccount();
    ASSERT_TRUE(store.store(before, "kept before", "before").ok());
    ASSERT_EQ(QProcess::execute(script(), {"replace", dir.path()}), 0);

    // Every kind of call reaches the new daemon, which holds what the first one kept.
    keychain::Outcome read;
    EXPECT_EQ(store.find(before, &read), QByteArray("kept before")) << read.message.toStdString();
    const QString after = freshAccount();
    const keychain::Outcome saved = store.store(after, "kept after", "after");
    EXPECT_TRUE(saved.ok()) << saved.message.toStdString();
    keychain::Outcome readBack;
    EXPECT_EQ(store.find(after, &readBack), QByteArray("kept after")) << readBack.message.toStdString();
    const keychain::Outcome removed = store.remove(before);
    EXPECT_TRUE(removed.ok()) << removed.message.toStdString();
    keychain::Outcome gone;
    EXPECT_FALSE(store.find(before, &gone));
    EXPECT_EQ(gone.status, keychain::status::itemNotFound) << gone.message.toStdString();
}

TEST_F(SecretStoreService, AKeyringThatDoesNotAnswerIsToldApartFromNoneAndAsksAgainLater)
{
    const QString account = freshAccount();
    ASSERT_TRUE(store.store(account, "before the pause", "paused").ok());
    ASSERT_EQ(::kill(keyringPid(), SIGSTOP), 0);

    // Each call ends on its own bound, as a keyring that did not answer, not as no keyring.
    keychain::Outcome read;
    EXPECT_FALSE(store.find(account, &read));
    EXPECT_EQ(read.status, keychain::status::noAnswer) << read.message.toStdString();
    const keychain::Outcome saved = store.store(account, "during the pause", "paused");
    EXPECT_EQ(saved.status, keychain::status::noAnswer) << saved.message.toStdString();

    // Answering again, the keyring is asked again: nothing of the failure sticks.
    ASSERT_EQ(::kill(keyringPid(), SIGCONT), 0);
    keychain::Outcome again;
    const std::optional<QByteArray> value = store.find(account, &again);
    ASSERT_TRUE(value) << again.message.toStdString();
    // The save that gave up may still reach the daemon from the bus's queue once it runs, but
    // never leaves the item without a secret.
    EXPECT_TRUE(*value == "before the pause" || *value == "during the pause") << value->toStdString();
}

} // namespace
