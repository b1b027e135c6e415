#include "foundation/AppEnvironment.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

TEST(DebugBundle, InformationFileDrivesTheEnvironment)
{
    EXPECT_EQ(AppEnvironment::urlScheme(), "sonavra-dev");
    EXPECT_EQ(AppEnvironment::hostBundleIdentifier(), "com.Corvane.sonavra-ios.debug");
    EXPECT_TRUE(AppEnvironment::isDebug());
    EXPECT_EQ(QString(AppEnvironment::logger().categoryName()), "com.Corvane.sonavra-ios.debug.app");
    EXPECT_EQ(Log::appDisplayName(), "Sonavra Dev");
    EXPECT_EQ(Bundle::main().shortVersion(), "2.4");
    EXPECT_FALSE(Bundle::main().buildNumber().has_value()) << "a number is not a version string";
    EXPECT_EQ(Log::resolveSensitive("x " + Log::sensitive("said") + " y", true), "x said y");
}

} // namespace

#include "foundation/Disk.h"
#include "support/TempDir.h"

namespace {

TEST(DebugBundle, DebugBuildsUseTheirOwnSharedStateFile)
{
    sonavra::test::IsolatedDirs dirs;
    EXPECT_EQ(sonavra::Disk::sharedStateFile(), dirs.container() + "/appState-debug.json");
}

} // namespace
