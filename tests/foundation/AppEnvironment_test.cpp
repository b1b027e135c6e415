#include "foundation/AppEnvironment.h"
#include "foundation/Bundle.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

Bundle bundleFrom(const char *json)
{
    return Bundle(QJsonDocument::fromJson(json).object());
}

TEST(AppEnvironment, DefaultsWithoutAnInformationFile)
{
    EXPECT_EQ(AppEnvironment::urlScheme(), "sonavra");
    EXPECT_EQ(AppEnvironment::hostBundleIdentifier(), "com.Corvane.sonavra-ios");
    EXPECT_FALSE(AppEnvironment::isDebug());
    EXPECT_TRUE(AppEnvironment::isRunningTests());
    EXPECT_EQ(QString(AppEnvironment::logger().categoryName()), "com.Corvane.sonavra-ios.app");
    EXPECT_FALSE(AppEnvironment::machineName().isEmpty());
    EXPECT_EQ(AppEnvironment::hasLargeMemory(), AppEnvironment::isLargeMemory(AppEnvironment::physicalMemory()));
    EXPECT_FALSE(Bundle::main().shortVersion().has_value());
    EXPECT_EQ(Bundle::main().displayName(), "Sonavra");
}

TEST(AppEnvironment, InformationValuesMustBeNonEmptyStrings)
{
    struct Case
    {
        const char *json;
        QString expected;
    };
    const QList<Case> cases{
        {R"({"URLScheme": "sonavra-beta"})", "sonavra-beta"},
        {R"({"URLScheme": ""})", "sonavra"},
        {R"({"URLScheme": 42})", "sonavra"},
        {R"({"URLScheme": null})", "sonavra"},
        {R"({})", "sonavra"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bundleFrom(c.json).nonEmptyString("URLScheme", "sonavra"), c.expected) << c.json;
}

TEST(AppEnvironment, DebugIdentifierRule)
{
    EXPECT_TRUE(AppEnvironment::isDebugIdentifier("com.Corvane.sonavra-ios.debug"));
    EXPECT_TRUE(AppEnvironment::isDebugIdentifier("com.Corvane.debug.sonavra-ios"));
    EXPECT_FALSE(AppEnvironment::isDebugIdentifier("com.Corvane.sonavra-ios.Debug"));
    EXPECT_FALSE(AppEnvironment::isDebugIdentifier("com.Corvane.sonavra-ios"));
}

TEST(AppEnvironment, RunningTestsNeedsOnlyThePresenceOfTheVariable)
{
    QProcessEnvironment env;
    EXPECT_FALSE(AppEnvironment::isRunningTestsIn(env));
    env.insert(AppEnvironment::kRunningTestsVariable, "");
    EXPECT_TRUE(AppEnvironment::isRunningTestsIn(env));
}

TEST(AppEnvironment, LargeMemoryStartsAtSixGiB)
{
    EXPECT_TRUE(AppEnvironment::isLargeMemory(6442450944ull));
    EXPECT_FALSE(AppEnvironment::isLargeMemory(6442450943ull));
    EXPECT_FALSE(AppEnvironment::isLargeMemory(0));
}

TEST(AppEnvironment, MachineNameMustBeUtf8)
{
    EXPECT_EQ(AppEnvironment::machineNameFrom("x86_64"), "x86_64");
    EXPECT_EQ(AppEnvironment::machineNameFrom(QByteArray("\xff\xfe", 2)), "Unknown");
    EXPECT_TRUE(AppEnvironment::actionButtonDeviceModels().contains("iPhone17,1"));
    EXPECT_EQ(AppEnvironment::actionButtonDeviceModels().size(), 12);
    EXPECT_FALSE(AppEnvironment::actionButtonDeviceModels().contains(AppEnvironment::machineName()));
}

TEST(Bundle, DisplayNameAndVersions)
{
    EXPECT_EQ(bundleFrom(R"({"CFBundleDisplayName": "Dict", "CFBundleName": "Name"})").displayName(), "Dict");
    EXPECT_EQ(bundleFrom(R"({"CFBundleName": "Name"})").displayName(), "Name");
    EXPECT_EQ(bundleFrom(R"({"CFBundleDisplayName": 3})").displayName(), "Sonavra");
    EXPECT_EQ(Bundle().displayName(), "Sonavra");
    EXPECT_EQ(bundleFrom(R"({"CFBundleShortVersionString": "1.2"})").shortVersion(), "1.2");
    EXPECT_FALSE(bundleFrom(R"({"CFBundleVersion": 12})").buildNumber().has_value());
    EXPECT_FALSE(Bundle().shortVersion().has_value());
}

} // namespace
