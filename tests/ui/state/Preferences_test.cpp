/*
 * Loads small QML components that bind to the preference and organization policy singletons, then
 * changes the underlying data and reads the bound properties again. The preferences are changed
 * from QML and followed down to the JSON files; the policy is changed from C++ and followed up to
 * the screen.
 */
#include "support/state/StateFixture.h"

#include "foundation/UserDefaults.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::StateFixture;

TEST(PreferencesTest, BindingsReadTypedValuesAndFollowWrites)
{
    StateFixture fixture;
    fixture.defaults().setValue("recordingSoundEffectsEnabled", "yes"); // a string is not a Boolean
    // Each binding reads revision before it calls a getter. QML tracks properties, not the results
    // of method calls, so without that read the binding would keep its first value; the comma
    // expression then yields the getter's result.
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property bool sounds: Preferences.revision, Preferences.boolValue("recordingSoundEffectsEnabled", true)
    property string layout: SharedPreferences.revision, SharedPreferences.stringValue("keyboardLayoutOverride", "auto")
    property real timeout: SharedPreferences.revision, SharedPreferences.numberValue("recordingTimeoutInterval", 60)
    function change() {
        Preferences.setBool("recordingSoundEffectsEnabled", false)
        SharedPreferences.setString("keyboardLayoutOverride", "azerty")
        SharedPreferences.setNumber("recordingTimeoutInterval", 300)
    }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    EXPECT_TRUE(screen->property("sounds").toBool()) << "a value of another type reads as the default";
    EXPECT_EQ(screen->property("layout").toString(), "auto");
    EXPECT_EQ(screen->property("timeout").toDouble(), 60);

    // The call runs directly on this thread, so the bindings must be up to date when it returns,
    // with no event loop in between.
    QMetaObject::invokeMethod(screen, "change");
    EXPECT_FALSE(screen->property("sounds").toBool());
    EXPECT_EQ(screen->property("layout").toString(), "azerty");
    EXPECT_EQ(screen->property("timeout").toDouble(), 300);

    // Written through to the files the other programs read.
    QSettings shared(fixture.dirs().container() + "/group.json", UserDefaults::jsonFormat());
    EXPECT_EQ(shared.value("keyboardLayoutOverride").toString(), "azerty");
    // Preferences has its own file, apart from the group file behind SharedPreferences. The
    // variant is compared without toBool(), so the stored type counts as well as the value.
    QSettings own(fixture.dirs().path() + "/defaults.json", UserDefaults::jsonFormat());
    EXPECT_EQ(own.value("recordingSoundEffectsEnabled"), QVariant(false));
}

TEST(OrganizationPolicyTest, ThePolicyInForceReachesTheScreensOnRefresh)
{
    StateFixture fixture;
    QObject *screen = fixture.loadComponent(R"(
import QtQuick
import Sonavra.State
QtObject {
    property bool inForce: OrganizationPolicy.inForce
    property bool cloud: OrganizationPolicy.cloudModelsEnabled
    property string name: OrganizationPolicy.organizationName
    property real retention: OrganizationPolicy.recordingRetentionDuration
    function refresh() { OrganizationPolicy.refresh() }
}
)");
    ASSERT_TRUE(screen) << fixture.lastErrors().toStdString();
    EXPECT_FALSE(screen->property("inForce").toBool());
    EXPECT_TRUE(screen->property("cloud").toBool()) << "outside any organization cloud models are allowed";

    OrganizationVaultData policy;
    policy.organization = Organization{QStringLiteral("org-1"), QStringLiteral("Acme"), QStringLiteral("acme"),
                                       std::nullopt};
    // Differs from the value read without a policy, so the check below can tell that the policy
    // arrived.
    policy.cloudModelsEnabled = false;
    policy.recordingRetentionDuration = 86400;
    // The policy has to be in place before refresh() is called, since that call is what brings it
    // to the bindings.
    fixture.setOrganizationPolicy(policy);
    QMetaObject::invokeMethod(screen, "refresh");

    EXPECT_TRUE(screen->property("inForce").toBool());
    EXPECT_FALSE(screen->property("cloud").toBool());
    EXPECT_EQ(screen->property("name").toString(), "Acme");
    EXPECT_EQ(screen->property("retention").toDouble(), 86400);
}
