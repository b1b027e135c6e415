/*
 * Taps, drags and sets the switches and the check box of one small page, and checks both the
 * resulting value and the haptics played. The haptics come from a shared instance that records
 * what it plays, so each test builds a fresh Rig, which empties that record once the page is
 * loaded.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/Haptics.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// The page owns the values: a control reports a tap through onToggled, the page stores it, and the
// isOn binding brings it back. The controls without a handler only show a fixed state.
const QByteArray toggles = R"(
Column {
    id: page
    property bool on: false
    property bool check: false
    padding: 24
    spacing: 24
    CustomToggle { objectName: "toggle"; isOn: page.on; onToggled: (value) => page.on = value }
    CustomToggle { objectName: "onToggle"; isOn: true }
    CustomToggle { objectName: "disabledToggle"; enabled: false }
    CheckmarkToggle { objectName: "check"; isOn: page.check; onToggled: (value) => page.check = value }
    CheckmarkToggle { isOn: true }
    Checkmark {}
}
)";

// Sets up the page and the shared haptics for one test. The constructor does not check the load,
// so a test asserts root before using it.
struct Rig
{
    ScreenRig rig;
    QQuickItem *root = nullptr;
    Rig()
    {
        // A fixed preference keeps the result independent of any setting stored on the machine.
        Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
        root = rig.load(toggles);
        // Clearing comes after the load, so that a haptic played while the page is built is not
        // counted.
        Haptics::instance()->clear();
    }
    // The haptics instance outlives this rig, so the preference source is taken out again for
    // later tests.
    ~Rig() { Haptics::instance()->setPreferenceSource({}); }
};

} // namespace

TEST(Toggles, ATapFlipsTheSwitchWithOneSelectionHaptic)
{
    Rig r;
    ASSERT_TRUE(r.root);
    r.rig.saveBoth("components", "toggles", "offOnDisabled");
    r.rig.click("toggle");
    EXPECT_TRUE(r.root->property("on").toBool());
    // Read before the second tap, because the record keeps growing. The value coming back through
    // the binding must not add a second haptic.
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"selection"});
    r.rig.click("toggle");
    EXPECT_FALSE(r.root->property("on").toBool());
}

TEST(Toggles, ADragDecidesOnlyWhenItIsLongEnoughTowardsTheOtherSide)
{
    // Starting from off, 8 is too short to flip the switch, 16 is enough, and -16 is long enough
    // but points to the side it is already on.
    const std::pair<double, bool> cases[] = {{8, false}, {16, true}, {-16, false}};
    for (const auto &[dx, after] : cases) {
        // A new rig for each case, since the 16 drag leaves the switch on.
        Rig r;
        ASSERT_TRUE(r.root);
        r.rig.drag(r.rig.find("toggle"), dx);
        EXPECT_EQ(r.root->property("on").toBool(), after) << dx;
    }
}

TEST(Toggles, ADisabledSwitchIgnoresTapsAndShowsAFadedTrack)
{
    Rig r;
    ASSERT_TRUE(r.root);
    QQuickItem *disabled = r.rig.find("disabledToggle");
    r.rig.click(disabled);
    EXPECT_FALSE(disabled->property("isOn").toBool());
    EXPECT_TRUE(Haptics::instance()->played().isEmpty());
    QQuickItem *track = nullptr;
    // Every switch has a track of this name, so the right one is the track whose grandparent is
    // the disabled switch.
    for (QQuickItem *t : r.rig.findAll("toggleTrack"))
        if (t->parentItem()->parentItem() == disabled)
            track = t;
    ASSERT_TRUE(track);
    EXPECT_DOUBLE_EQ(track->opacity(), 0.6);
}

TEST(Toggles, SettingTheValueFromOutsidePlaysOneHaptic)
{
    Rig r;
    ASSERT_TRUE(r.root);
    // The value changes through the binding here, without any tap.
    r.root->setProperty("on", true);
    r.rig.settle();
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"selection"});
    // The switch takes 16 less height in layout than it draws.
    EXPECT_DOUBLE_EQ(r.rig.find("toggle")->height(), 12);
}

TEST(Toggles, TheCheckBoxFlipsOnEveryTap)
{
    Rig r;
    ASSERT_TRUE(r.root);
    r.rig.click("check");
    r.rig.click("check");
    r.rig.click("check");
    // Three taps from off give on, off, on.
    EXPECT_TRUE(r.root->property("check").toBool());
    EXPECT_EQ(Haptics::instance()->played().size(), 3);
}
