/*
 * Checks pingApp(), which posts ping through the notifier it is given and waits on an event stream
 * for pong, giving true if it comes and false once the time is up. The test plays the app through
 * appNotifier. The stream is opened before the ping goes out, so an early answer is kept for the
 * probe to read.
 */
#include "vadezav_evidiroz/LivenessProbe.h"

#include "support/keyboard/ToolbarRig.h"

#include "support/Await.h"

namespace keyboard::test {
namespace {

using N = sonavra::DarwinNotification;

class LivenessProbeTest : public ToolbarRig
{};

TEST_F(LivenessProbeTest, AnAnsweringAppIsAliveAndOtherNotificationsDoNotEndTheWait)
{
    QObject::connect(appNotifier.get(), &sonavra::DarwinNotifier::received, appNotifier.get(), [this](N kind) {
        if (kind == N::ping) {
            // The unrelated notification goes first, so the probe has to read past it to reach the
            // pong.
            appNotifier->post(N::portalUpdateFromApp);
            appNotifier->post(N::pong);
        }
    });
    auto stream = keyboardNotifier->events();
    EXPECT_TRUE(sonavra::test::await(pingApp(*keyboardNotifier, *stream, std::chrono::milliseconds(2000))));
}

TEST_F(LivenessProbeTest, ASilentAppIsNotAlive)
{
    auto stream = keyboardNotifier->events();
    EXPECT_FALSE(sonavra::test::await(pingApp(*keyboardNotifier, *stream, std::chrono::milliseconds(50))));
    EXPECT_EQ(awaitPosted(1), QList<N>{N::ping});
}

TEST_F(LivenessProbeTest, APongAlreadyBufferedCounts)
{
    auto stream = keyboardNotifier->events();
    appNotifier->post(N::pong);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stream->isEmpty(); }, 30000));
    EXPECT_TRUE(sonavra::test::await(pingApp(*keyboardNotifier, *stream, std::chrono::milliseconds(50))));
}

} // namespace
} // namespace keyboard::test
