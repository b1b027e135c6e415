// The settings root over real stores: where each row leads, the shortcut row's dot, the gallery.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "shell/stores/RouteManager.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

// Clicks rows of SettingsView and checks the effect in the stores behind it. The routing test
// builds a new fixture and screen for each row, then reads the route manager's path. The dot test
// instead keeps one fixture across two screens, so the second can know of the earlier tap only
// through stored state.
TEST(SettingsView, EachRowPushesItsRouteOnce)
{
    const struct
    {
        const char *row;
        Route::Case kind;
    } cases[] = {
        {"statsRow", Route::Case::stats},
        {"vocabularyRow", Route::Case::vocabulary},
        {"modesRow", Route::Case::modes},
        {"modelsRow", Route::Case::modelLibrary},
        {"keyboardRow", Route::Case::keyboardSettings},
        {"configurationRow", Route::Case::configSettings},
        {"shortcutRow", Route::Case::shortcutInstall},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        StateFixture fixture;
        ScreenRig rig;
        rig.addImport("Sonavra.Settings");
        ASSERT_TRUE(rig.load("SettingsView { anchors.fill: parent }"));
        rig.click(c.row);
        rig.click(c.row); // a second tap on the same row pushes nothing more
        const auto &path = fixture.routeManager().path();
        // An assertion and not an expectation, because first() on an empty path would be invalid.
        ASSERT_EQ(path.size(), 1);
        EXPECT_EQ(path.first().kind, c.kind);
    }
}

TEST(SettingsView, TheShortcutDotGoesAfterTheFirstTapAndStaysGone)
{
    StateFixture fixture;
    {
        // The inner scope destroys this screen before the second one loads, while the fixture
        // outside it lives on.
        ScreenRig rig;
        rig.addImport("Sonavra.Settings");
        ASSERT_TRUE(rig.load("SettingsView { anchors.fill: parent; shortVersion: \"1.4\"; buildNumber: \"120\" }"));
        // The dot is a child of the row named rowHighlight; it is looked up again after the tap.
        EXPECT_TRUE(ScreenRig::isShown(rig.find("shortcutRow")->findChild<QQuickItem *>("rowHighlight")));
        EXPECT_EQ(rig.find("versionLine")->property("text"), "1.4 (120)");
        rig.saveBoth("settings", "settingsView", "fresh");
        rig.click("shortcutRow");
        EXPECT_FALSE(ScreenRig::isShown(rig.find("shortcutRow")->findChild<QQuickItem *>("rowHighlight")));
    }
    // A new screen reads the stored flag.
    ScreenRig rig;
    rig.addImport("Sonavra.Settings");
    ASSERT_TRUE(rig.load("SettingsView { anchors.fill: parent; shortVersion: \"1.4\"; buildNumber: \"\" }"));
    EXPECT_FALSE(ScreenRig::isShown(rig.find("shortcutRow")->findChild<QQuickItem *>("rowHighlight")));
    // A version without a build number hides the whole line instead of showing "1.4" alone.
    EXPECT_FALSE(ScreenRig::isShown(rig.find("versionLine")));
    rig.saveBoth("settings", "settingsView", "shortcutSeen");
}
