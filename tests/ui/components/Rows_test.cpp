/*
 * Checks the list rows and the groups that hold them, on one page of QML that the tests share as
 * source text. A tapped row writes to a property of the page, and rows bound to that property
 * change in answer, so a test clicks and then reads the page. Each test loads its own copy and so
 * starts from the same state: nothing tapped, cloud models on, English chosen.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/Haptics.h"
#include "ui/components/Theme.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

const QByteArray rows = R"(
Rectangle {
    id: page
    color: Theme.surfaceBase
    property string tapped: ""
    property bool cloud: true
    property bool showExtra: false
    property string language: "en"
    Column {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 16
        GroupedListContainer {
            objectName: "settingsGroup"
            width: parent.width
            NavigationRow { objectName: "vocabulary"; symbol: "text.quote"; label: "Vocabulary"; detail: "12 words"; highlight: true; onClicked: page.tapped = "vocabulary" }
            NavigationRow { objectName: "modes"; symbol: "list.bullet"; label: "Modes"; onClicked: page.tapped = "modes" }
            StatusRow { objectName: "keyboard"; symbol: "keyboard"; label: "Keyboard"; isEnabled: false; onClicked: page.tapped = "keyboard" }
            ToggleRow { objectName: "cloudRow"; symbol: "globe"; label: "Cloud models"; isOn: page.cloud; onToggled: (v) => page.cloud = v }
            NavigationRow { objectName: "extra"; visible: page.showExtra; label: "Developer" }
        }
        GroupedListContainer {
            objectName: "languageGroup"
            width: parent.width
            SelectionRow { objectName: "english"; label: "English"; isSelected: page.language === "en"; onClicked: page.language = "en" }
            SelectionRow { objectName: "german"; label: "German"; isSelected: page.language === "de"; onClicked: page.language = "de" }
            SelectionRow { objectName: "french"; label: "French"; isDisabled: true; onClicked: page.language = "fr" }
        }
        GroupedListContainer { objectName: "emptyGroup"; width: parent.width }
    }
}
)";

} // namespace

TEST(Rows, EachRowRunsItsActionAndTheGroupsSeparateOnlyVisibleRows)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(rows);
    ASSERT_TRUE(root);
    rig.saveBoth("components", "rows", "settingsAndSelection");

    rig.click("vocabulary");
    EXPECT_EQ(root->property("tapped"), "vocabulary");
    rig.click("keyboard");
    // Here isEnabled describes the state that the row shows, not whether it can be tapped: its dot
    // is red, and the tap still runs the action.
    EXPECT_EQ(root->property("tapped"), "keyboard");
    EXPECT_EQ(rig.find("statusDot")->property("color").value<QColor>(), Theme::instance()->accentRed());
    EXPECT_TRUE(rig.find("rowHighlight")->isVisible());
    EXPECT_FALSE(rig.findAll("rowHighlight").value(1)->isVisible()); // the Modes row has none

    // Four visible rows, three separators; the hidden row leaves none behind.
    auto separatorsIn = [&](const char *group) {
        int n = 0;
        for (QQuickItem *child : rig.find(group)->childItems())
            n += child->inherits("QQuickItem") && child->property("implicitHeight").toDouble() == 1 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(separatorsIn("settingsGroup"), 3);
    root->setProperty("showExtra", true);
    rig.settle();
    EXPECT_EQ(separatorsIn("settingsGroup"), 4);
    // A group without rows takes up no height of its own.
    EXPECT_DOUBLE_EQ(rig.find("emptyGroup")->height(), 0);
}

TEST(Rows, ASelectionRowKeepsItsCheckSpaceAndADisabledOneIgnoresTaps)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(rows);
    ASSERT_TRUE(root);
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    const QList<QQuickItem *> checks = rig.findAll("rowCheckmark");
    ASSERT_EQ(checks.size(), 3);
    // The checkmark is hidden through its opacity and not through visibility, so it keeps its
    // place in the row. That is why the label measured here must have the same width after the
    // choice has moved.
    EXPECT_DOUBLE_EQ(checks[0]->opacity(), 1);
    EXPECT_DOUBLE_EQ(checks[1]->opacity(), 0);
    const double labelWidth = rig.findAll("rowLabel").value(5)->width();

    Haptics::instance()->clear();
    rig.click("german");
    EXPECT_EQ(root->property("language"), "de");
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"selection"});
    EXPECT_DOUBLE_EQ(rig.findAll("rowLabel").value(5)->width(), labelWidth);

    Haptics::instance()->clear();
    // The row has a handler that would set "fr". Being disabled, it must neither run that handler
    // nor play a haptic, so the language stays "de" from the tap before.
    rig.click("french");
    EXPECT_EQ(root->property("language"), "de");
    EXPECT_TRUE(Haptics::instance()->played().isEmpty());
    Haptics::instance()->setPreferenceSource({});
}

// The switch does not change the page by itself. It reports the new value, and the page's handler
// stores it, so one tap takes cloud from true to false.
TEST(Rows, TheToggleRowWritesOnlyThroughItsSwitch)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(rows);
    ASSERT_TRUE(root);
    rig.click("rowToggle");
    EXPECT_FALSE(root->property("cloud").toBool());
}
