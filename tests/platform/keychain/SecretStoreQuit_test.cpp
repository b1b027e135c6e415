// At quit, calls to a keyring that does not answer are let go: reads at once, saves after
// their grace. The keyring daemon is paused (SIGSTOP), so its bus takes the calls and holds
// them; a call that waited for it would end with the bus's time-out instead.
#include "platform/keychain/SecretStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <signal.h>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

QString freshAccount()
{
    return "quit." + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(SecretStoreQuit, ReadsEndAtOnceAndSavesGetTheirGrace)
{
    const QString script = qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    // The unix socket's path must stay short: the keyring's folder sits right under /tmp.
    QTemporaryDir dir("/tmp/sonavra-kq-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(QProcess::execute(script, {"start", dir.path()}), 0);
    QFile pidFile(dir.path() + "/keyring.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t keyring = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(keyring, 0);
    // Before any call: the session bus is chosen at the first one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.path() + "/bus").toUtf8());
    const keychain::SecretStore store(QStringLiteral("com.Corvane.sonavra-ios.tests.quit"));
    const QString kept = freshAccount();
    ASSERT_TRUE(store.store(kept, "before", "kept").ok()) << "the keyring does not answer before the pause";

    ASSERT_EQ(::kill(keyring, SIGSTOP), 0);
    auto read = std::async(std::launch::async, [&] {
        keychain::Outcome outcome;
        store.find(kept, &outcome);
        return outcome;
    });
    const QString saved = freshAccount();
    auto save = std::async(std::launch::async, [&] { return store.store(saved, "during", "saved"); });

    keychain::abandonCallsAtQuit(std::chrono::minutes(2));
    ASSERT_EQ(read.wait_for(120s), std::future_status::ready);
    const keychain::Outcome readOutcome = read.get();
    EXPECT_EQ(readOutcome.status, keychain::status::userCanceled) << readOutcome.message.toStdString();
    // The save is still waiting for the keyring; it reaches it once the keyring answers.
    EXPECT_EQ(save.wait_for(0s), std::future_status::timeout);
    ASSERT_EQ(::kill(keyring, SIGCONT), 0);
    ASSERT_EQ(save.wait_for(120s), std::future_status::ready);
    const keychain::Outcome saveOutcome = save.get();
    EXPECT_TRUE(saveOutcome.ok()) << saveOutcome.message.toStdString();

    // A read after the quit began is refused without asking the keyring, which answers again.
    keychain::Outcome later;
    EXPECT_FALSE(store.find(saved, &later));
    EXPECT_EQ(later.status, keychain::status::userCanceled);
    // Once the grace is over, saves are refused too.
    keychain::abandonCallsAtQuit(0ms);
    const auto refused = [&] {
        for (const auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
            if (store.store(freshAccount(), "after", "after").status == keychain::status::userCanceled)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(refused());

    QProcess::execute(script, {"stop", dir.path()});
}

} // namespace
