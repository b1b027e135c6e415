/*
 * Checks SonaButton's colours, sizes and haptics on one page of buttons that the tests share as
 * source text. Each test loads the page into its own ScreenRig, but Theme and Haptics are shared
 * objects that outlive it. A test that changes the font scale or the haptic preference must
 * therefore put it back at its end.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/Haptics.h"
#include "ui/components/Theme.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// The last Item takes up the spare height of the column, so the buttons above keep their own
// height, which the tests measure. The Layouts import is needed for the columns, rows and fill
// settings.
const QByteArray buttons = R"(
import QtQuick.Layouts
Rectangle {
    color: Theme.surfaceBase
    property bool disable: false
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        SonaButton { objectName: "primary"; text: "Continue"; Layout.fillWidth: true; enabled: !parent.parent.disable }
        SonaButton { objectName: "secondary"; text: "Not now"; appearance: SonaButton.Secondary; Layout.fillWidth: true }
        SonaButton { objectName: "danger"; text: "Delete"; appearance: SonaButton.Danger; Layout.fillWidth: true }
        RowLayout {
            spacing: 10
            SonaButton { objectName: "toolbar"; text: "Edit"; appearance: SonaButton.Toolbar; layout: SonaButton.Compact }
            SonaButton { objectName: "toolbarDestructive"; text: "Remove"; appearance: SonaButton.ToolbarDestructive; layout: SonaButton.Compact }
            SonaButton { objectName: "circle"; text: "A very long label"; symbol: "xmark"; appearance: SonaButton.Secondary; layout: SonaButton.Circle }
        }
        SonaButton { objectName: "disabled"; text: "Disabled"; enabled: false; Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
    }
}
)";

} // namespace

TEST(SonaButton, EachAppearanceHasItsLabelColourAndEveryLayoutItsShape)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(buttons));
    Theme &theme = *Theme::instance();
    // The button named "disabled" sets no appearance, like "primary", yet its label is in the
    // secondary colour and not white.
    const std::pair<const char *, QColor> labels[] = {
        {"primary", theme.pureWhite()},
        {"secondary", theme.labelPrimary()},
        {"danger", theme.accentRed()},
        {"toolbar", theme.accentBlue()},
        {"toolbarDestructive", theme.accentRed()},
        {"disabled", theme.labelSecondary()},
    };
    for (const auto &[name, colour] : labels)
        EXPECT_EQ(rig.find(name)->property("labelColor").value<QColor>(), colour) << name;

    // The long label must not stretch the circle: both sides stay at the control height of 48.
    QQuickItem *circle = rig.find("circle");
    EXPECT_DOUBLE_EQ(circle->width(), 48);
    EXPECT_DOUBLE_EQ(circle->height(), 48);
    EXPECT_DOUBLE_EQ(rig.find("primary")->height(), 48);
    EXPECT_DOUBLE_EQ(rig.find("disabled")->opacity(), 0.5);
    // The first button fills the column, while the compact one is only as wide as it needs to be.
    EXPECT_GT(rig.find("primary")->width(), rig.find("toolbar")->width());
    rig.saveBoth("components", "sonaButton", "allAppearances");
}

TEST(SonaButton, APressPlaysTheRoleHapticOnceAtTouchDownAndADisabledButtonNone)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(buttons));
    Haptics &haptics = *Haptics::instance();
    haptics.setPreferenceSource([] { return HapticPreference::system; });
    // The haptic follows the appearance, so both buttons that remove something give the same
    // warning.
    const std::pair<const char *, const char *> cases[] = {
        {"primary", "impact.medium"},
        {"secondary", "impact.light"},
        {"danger", "notification.warning"},
        {"toolbar", "selection"},
        {"toolbarDestructive", "notification.warning"},
    };
    for (const auto &[name, feedback] : cases) {
        // Cleared before each click, so the comparison also fails if a press plays its haptic
        // twice.
        haptics.clear();
        rig.click(name);
        EXPECT_EQ(haptics.played(), QStringList{QString::fromLatin1(feedback)}) << name;
    }
    haptics.clear();
    rig.click("disabled");
    EXPECT_TRUE(haptics.played().isEmpty());

    // The same button played "impact.medium" above, so an empty list now is due to the preference
    // alone.
    haptics.setPreferenceSource([] { return HapticPreference::off; });
    rig.click("primary");
    EXPECT_TRUE(haptics.played().isEmpty());
    haptics.setPreferenceSource({});
}

TEST(SonaButton, TheControlHeightFollowsTheFontScaleAndACircleStaysRound)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(buttons));
    // Changed after the page has loaded, so the buttons have to follow a live change. The height
    // becomes 48 times 1.5, which is 72, and the circle's width must grow with it to stay round.
    Theme::instance()->setFontScale(1.5);
    rig.settle();
    EXPECT_DOUBLE_EQ(rig.find("primary")->height(), 72);
    EXPECT_DOUBLE_EQ(rig.find("circle")->width(), 72);
    rig.saveBoth("components", "sonaButton", "largeText");
    // Left at 1.5, the scale would carry over into later tests that expect a height of 48.
    Theme::instance()->setFontScale(1.0);
}
