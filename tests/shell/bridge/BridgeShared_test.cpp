/*
 * Checks that the process-wide portal, audio level and notifier settle in the test's container,
 * and that a portal update is announced to an observer in another process.
 */
#include "shell/bridge/AudioLevel.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include "support/bridge/Peer.h"
#include "support/TempDir.h"

#include "foundation/AppEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::Peer;

namespace {

// The process-wide objects live in the container and talk to a keyboard in another process.
TEST(BridgeShared, TheAppSideInstancesUseTheContainer)
{
    test::IsolatedDirs dirs;
    const QString runtime = test::makeRuntimeFolder(dirs.path());
    // Set before the shared objects are first used, so that the notifier and the keyboard peer
    // meet in the same runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    EXPECT_EQ(Portal::app().fileURL(),
              dirs.container() + "/" + Portal::stateFileName(AppEnvironment::hostBundleIdentifier()));
    EXPECT_EQ(Portal::app().source(), Portal::Source::app);
    ASSERT_NE(AudioLevel::shared().frame(), nullptr);
    EXPECT_EQ(QFile(dirs.container() + "/audioLevel.bin").size(), 16);
    EXPECT_TRUE(DarwinNotifier::app().isObserving());

    Peer keyboard(
        {"observe", dirs.container(), runtime, AppEnvironment::hostBundleIdentifier(), "portalUpdateFromApp"});
    // The update must wait for this line, or its notification could go out before the peer is
    // listening.
    ASSERT_EQ(keyboard.nextLine(), "ready");
    EXPECT_TRUE(Portal::app().update(true, [](PortalState &s) { s.hasCaptureSession = true; }));
    EXPECT_EQ(keyboard.nextLine(), "portalUpdateFromApp");
    EXPECT_TRUE(Portal::app().read().hasCaptureSession);
}

} // namespace
