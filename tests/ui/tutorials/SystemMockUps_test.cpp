/*
 * Loads mock-ups of system screens from short QML snippets and checks what each one draws in named
 * states. Still pictures pair every state with its own snippet, while timelines pair states with
 * moments of one animated snippet. The check callback receives the scene and the state name and
 * works out its expectations from that name. Items are looked up by objectName, so those names tie
 * the QML to these tests. Other tests click the mock-ups' buttons or change properties directly
 * and read the result back from the root item.
 */
#include "support/tutorials/Gallery.h"

#include <QPointF>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra::test;

namespace {

// A name that matches nothing counts as not shown, because find returns null and isShown answers
// false for null. When several items share the name, the first one found decides.
bool shown(TutorialScene &scene, const char *name)
{
    return isShown(scene.find(name));
}

// Whether a tap marker of that name is drawn (visible and pressed).
bool pressed(TutorialScene &scene, const char *holder)
{
    // Holders can share a name, as the two language rows do, so one shown holder with a marker
    // above zero opacity is enough. A holder without a marker is passed over.
    for (QQuickItem *tap : scene.findAll(holder)) {
        QQuickItem *marker = tap->findChild<QQuickItem *>("marker");
        if (isShown(tap) && marker && marker->opacity() > 0)
            return true;
    }
    return false;
}

void tap(TutorialScene &scene, QQuickItem *item)
{
    // The mock-up's own buttons: a click at the item's centre.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // mouseClick expects window coordinates, hence the mapping to the scene first. The settle
    // afterwards lets bindings react before the caller reads any property.
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    scene.settle();
}

} // namespace

TEST(MockKeyboard, DrawsBlankKeysAndTheControlsItIsGiven)
{
    const QByteArray base = "MockKeyboard { width: 393; ";
    renderStills(
        "keyboard", {393, 315},
        {{"toolbar", base + "}"},
         {"suggestions", base + "sonaToolbarIsEnabled: false; selectedLanguage: MockKeyboard.English }"},
         {"recording",
          base + "isRecording: true; tappedControl: MockKeyboard.ActionButton; tapStep: MockTapIndicator.Touch }"},
         {"globe", base + "tappedControl: MockKeyboard.Globe; tapStep: MockTapIndicator.Touch }"},
         {"selection", base
                           + "modalIsPresented: true; tappedControl: MockKeyboard.Language; tappedLanguage: "
                             "MockKeyboard.Sonavra; tapStep: MockTapIndicator.Touch }"},
         {"five-keys", base + "row1Keys: [\"A\", \"B\", \"C\", \"D\", \"E\"] }"},
         {"no-first-row", base + "row1Keys: [] }"}},
        [](TutorialScene &scene, const char *state) {
            const QByteArray s(state);
            // At a fixed width of 393 the key width depends on the first row: five keys widen to
            // 70.6, while an empty row keeps the 31.8 of the default one. The bar height follows
            // the key, for example 31.8 * 1.69 = 53.742.
            const double keyWidth = s == "five-keys" ? 70.6 : 31.8;
            EXPECT_NEAR(scene.root()->property("keyWidth").toDouble(), keyWidth, 1e-9);
            EXPECT_NEAR(scene.root()->property("barHeight").toDouble(), keyWidth * 1.69, 1e-9);
            // The captions stay in the item tree with their text but at zero opacity, which is
            // what leaves the keys blank.
            for (QQuickItem *caption : scene.findAll("keyCaption"))
                EXPECT_EQ(caption->opacity(), 0) << caption->property("text").toString().toStdString();
            EXPECT_EQ(shown(scene, "sonaToolbar"), s != "suggestions");
            EXPECT_EQ(shown(scene, "suggestionBar"), s == "suggestions");
            EXPECT_EQ(shown(scene, "recordActive"), s == "recording");
            EXPECT_EQ(shown(scene, "micButton"), s == "suggestions"); // hidden while the app's language is chosen
            EXPECT_EQ(pressed(scene, "recordTap"), s == "recording");
            EXPECT_EQ(pressed(scene, "globeTap"), s == "globe");
            EXPECT_EQ(shown(scene, "selectionModal"), s == "selection");
            if (s == "selection") {
                const QList<QQuickItem *> taps = scene.findAll("languageTap");
                ASSERT_EQ(taps.size(), 2);
                EXPECT_FALSE(isShown(taps[0]));
                EXPECT_TRUE(isShown(taps[1])); // the second row, "Sonavra", carries the marker
            }
            // 393 is the width at which the design is drawn unscaled.
            EXPECT_NEAR(scene.find("keyboardDesign")->scale(), 1.0, 1e-9);
        });
}

TEST(MockKeyboard, ItsButtonsWriteWhatTheyName)
{
    // One scene serves the whole test and each tap builds on the state left by the one before. The
    // language and layout rows, for instance, can be clicked only while the globe button has the
    // card open.
    TutorialScene scene("MockKeyboard { width: 393; selectedLanguage: MockKeyboard.English }", {393, 315});
    QQuickItem *keyboard = scene.root();
    tap(scene, scene.find("globeButton"));
    EXPECT_TRUE(keyboard->property("modalIsPresented").toBool());
    EXPECT_TRUE(shown(scene, "selectionModal"));
    // The second language row, then the left-hand layout.
    tap(scene, scene.findAll("languageRow").at(1));
    EXPECT_EQ(keyboard->property("selectedLanguage").toInt(), 1);
    EXPECT_FALSE(shown(scene, "micButton"));
    tap(scene, scene.findAll("layoutButton").at(0));
    EXPECT_EQ(keyboard->property("selectedLayout").toInt(), 0);
    EXPECT_TRUE(keyboard->property("modalIsPresented").toBool()) << "the card never closes itself";
    // The globe button toggles: the same tap that opened the card now closes it.
    tap(scene, scene.find("globeButton"));
    EXPECT_FALSE(shown(scene, "selectionModal"));
    tap(scene, scene.find("recordButton"));
    EXPECT_TRUE(keyboard->property("isRecording").toBool());
    // Value 1 hid the mic button, so the language goes back to 0 and the scene settles before the
    // button is clicked.
    keyboard->setProperty("selectedLanguage", 0);
    scene.settle();
    tap(scene, scene.find("micButton"));
    EXPECT_FALSE(keyboard->property("sonaToolbarIsEnabled").toBool());
    // A footprint twice as wide draws the keyboard twice as large.
    keyboard->setWidth(786);
    scene.settle();
    // The scale is the footprint over the design width, 786 / 393 = 2.
    EXPECT_NEAR(scene.find("keyboardDesign")->scale(), 2.0, 1e-9);
}

TEST(MockControlCenter, PressesTheAppsPillByItsLoopOrTheOwnersStep)
{
    // Framed at the mock-up's own height (three rows of 2c + u, gaps c and 2u): 420 at 320 wide.
    renderTimeline(
        "control-center", {320, 420}, "MockControlCenter { width: 320; fillOpacity: 0.1; isAnimating: true }",
        {{"loop-rest", 0}, {"loop-touch", 1750}, {"loop-lift", 2500}}, [](TutorialScene &scene, const char *state) {
            // Only the middle moment is a touch; by 2500 ms the marker has gone and the pill is
            // back at the fillOpacity of 0.1 it was given.
            const bool touching = QByteArray(state) == "loop-touch";
            EXPECT_NEAR(scene.find("sonaPillCapsule")->opacity(), touching ? 0.2 : 0.1, 1e-6);
            EXPECT_EQ(pressed(scene, "sonaPillTap"), touching);
        });
    renderStills("control-center", {320, 420},
                 {{"external-touch",
                   "MockControlCenter { width: 320; isAnimating: true; externalStep: MockTapIndicator.Touch }"},
                  {"without-app-control", "MockControlCenter { width: 320; showsSonaButton: false }"}},
                 [](TutorialScene &scene, const char *state) {
                     const QByteArray s(state);
                     // Four cells and three gaps fill the width: u is 13.33 and c is (320 - 40) /
                     // 4 = 70, so a module two cells wide spans 140 + 13.33 = 153.33.
                     const double u = 320.0 / 24, c = (320 - 3 * u) / 4;
                     EXPECT_NEAR(scene.find("connectivityModule")->width(), 2 * c + u, 1e-9);
                     EXPECT_EQ(shown(scene, "sonaPill"), s == "external-touch");
                     // Leaving out the app's pill changes the layout as well: four round buttons
                     // appear instead of one.
                     EXPECT_EQ(scene.findAll("roundButton").size(), s == "external-touch" ? 1 : 4);
                     if (s == "external-touch") {
                         EXPECT_TRUE(pressed(scene, "sonaPillTap"));
                         // isAnimating is true in this snippet, yet the owner's step takes
                         // precedence and the loop stays idle, so the two cannot both drive the
                         // marker.
                         EXPECT_FALSE(scene.findObject("pressLoop")->property("playing").toBool())
                             << "no loop under an external step";
                         EXPECT_FALSE(shown(scene, "trailingCircle"));
                     }
                 });
}

TEST(MockControlCenterEditAndSearch, GridsOfFourCells)
{
    // A margin round the grid, which the remove buttons reach past.
    renderStills("control-center-edit", {344, 344},
                 {{"default", "Item { MockControlCenterEdit { x: 12; y: 12; width: 320 } }"}},
                 [](TutorialScene &scene, const char *) {
                     const QList<QQuickItem *> tiles = scene.findAll("controlTile");
                     ASSERT_EQ(tiles.size(), 7);
                     const double u = 320.0 / 24, c = (320 - 3 * u) / 4;
                     // The first tile covers two cells and the gap between them, by the same cell
                     // arithmetic as in the control center.
                     EXPECT_NEAR(tiles[0]->width(), 2 * c + u, 1e-9);
                     EXPECT_EQ(scene.findAll("emptySlot").size(), 8);
                 });
    renderStills("control-center-search", {320, 400},
                 {{"gallery", "MockControlCenterSearch { width: 320; fillOpacity: 0.05 }"},
                  {"search-bar", "MockControlCenterSearch { width: 320; fillOpacity: 0.1; showsSearchBar: true }"}},
                 [](TutorialScene &scene, const char *state) {
                     // showsSearchBar brings up the bar and its pressed tap marker together; no
                     // tap step is passed in.
                     const bool bar = QByteArray(state) == "search-bar";
                     EXPECT_EQ(shown(scene, "searchBar"), bar);
                     EXPECT_EQ(pressed(scene, "searchTap"), bar);
                 });
}

TEST(MockControlWidget, MarksSitAtTheEndsOfItsShape)
{
    struct Case
    {
        const char *state;
        int w;
        int h;
        QPointF arc;
    };
    // The arc keeps the size of the shorter side, 80, and moves to the far end of the longer one:
    // 170 - 80 = 90 along x when wide, along y when tall, and no shift for a square.
    const Case cases[] = {{"square", 80, 80, {0, 0}}, {"wide", 170, 80, {90, 0}}, {"tall", 80, 170, {0, 90}}};
    QList<Still> stills;
    // The offset of 10 leaves a margin on both sides of the longest shape: 10 + 170 + 10 = 190,
    // the frame size.
    for (const Case &c : cases)
        stills.append({c.state, QByteArray("Item { MockControlWidget { objectName: \"tile\"; x: 10; y: 10; width: ")
                                    + QByteArray::number(c.w) + "; height: " + QByteArray::number(c.h) + " } }"});
    renderStills("control-widget", {190, 190}, stills, [&](TutorialScene &scene, const char *state) {
        // The state name leads back to its row in the table. Wrapping one side in a QByteArray
        // makes this a comparison of text and not of pointers.
        for (const Case &c : cases)
            if (QByteArray(c.state) == state) {
                QQuickItem *arc = scene.find("resizeArc");
                EXPECT_EQ(QPointF(arc->x(), arc->y()), c.arc);
                EXPECT_EQ(arc->width(), 80);
                // The button's size also comes from the shorter side, 0.31 * 80 = 24.8, so it is
                // equal in all three shapes.
                EXPECT_NEAR(scene.find("removeButton")->width(), 0.31 * 80, 1e-9);
            }
    });
}

TEST(MockSettingsSystem, ScrollsToTheActionButtonRowAndTapsIt)
{
    renderTimeline("settings-system", {300, 520}, "MockSettingsSystem { isAnimating: true }",
                   {{"rest", 0},
                    {"scrolled", 750 + 750},
                    {"touch", 750 + 2250},
                    {"lift", 750 + 3000},
                    {"back-at-top", 750 + 3750}},
                   [](TutorialScene &scene, const char *state) {
                       const QByteArray s(state);
                       QQuickItem *list = scene.find("settingsList");
                       const bool down = s == "scrolled" || s == "touch" || s == "lift";
                       // Only the fact of scrolling is checked, not the distance. The list is down
                       // from 1500 ms through the lift at 3750 ms and back at the top by 4500 ms.
                       EXPECT_EQ(list->property("contentY").toDouble() > 0, down);
                       EXPECT_EQ(pressed(scene, "actionButtonTap"), s == "touch");
                       // All 15 separators exist as items, and the last one of each group is
                       // merely hidden. Two hidden ones leave 13, which means groups of 7 and 8
                       // rows.
                       EXPECT_EQ(scene.findAll("rowSeparator").size(), 15);
                       int separators = 0;
                       for (QQuickItem *sep : scene.findAll("rowSeparator"))
                           separators += sep->isVisible() ? 1 : 0;
                       EXPECT_EQ(separators, 13); // 6 + 7: none after a group's last row
                       // Every label but the target row's is dimmed to a quarter, so the eye goes
                       // to "Action Button".
                       for (QQuickItem *label : scene.findAll("rowLabel"))
                           EXPECT_NEAR(label->opacity(),
                                       label->property("text").toString() == "Action Button" ? 1.0 : 0.25, 1e-6);
                   });
    // Stopped mid-pass: the rest of the pass runs at once; the list ends at the top, the marker lifted.
    TutorialScene scene("MockSettingsSystem { isAnimating: true }", {300, 520});
    // 1750 ms falls after the scroll at 1500 and before the touch at 3000, so the stop has both
    // the tap and the way back still to run through.
    scene.advance(750 + 1000);
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(scene.find("settingsList")->property("contentY").toDouble(), 0);
    EXPECT_EQ(scene.root()->property("tapStep").toInt(), 2);
}

TEST(MockSettingsActionButton, TheStripSlidesAndTheShortcutButtonShows)
{
    struct Case
    {
        const char *state;
        const char *qml;
        double stripX;
        const char *caption;
        bool button;
    };
    // The strip moves 100 per option with Focus at zero, so its neighbours sit at 100 and -100 and
    // Shortcut, three places on, at -300. A new option needs a row that keeps this spacing.
    const Case cases[] = {
        {"accessibility", "selected: MockSettingsActionButton.Accessibility", 100,
         "Quickly access accessibility features", false},
        {"focus", "selected: MockSettingsActionButton.Focus", 0, "Turn on Focus to silence notifications", false},
        {"camera", "selected: MockSettingsActionButton.Camera", -100, "Open the camera app to capture a moment", false},
        {"flashlight", "selected: MockSettingsActionButton.Flashlight", -200, "Turn on the flashlight for extra light",
         false},
        {"shortcut", "selected: MockSettingsActionButton.Shortcut", -300, "Open an app or run your favorite shortcut",
         true},
        {"highlighted", "selected: MockSettingsActionButton.Shortcut; isHighlighted: true", -300,
         "Open an app or run your favorite shortcut", true},
        {"pressed",
         "selected: MockSettingsActionButton.Shortcut; isHighlighted: true; buttonIsPressed: true; tapStep: "
         "MockTapIndicator.Touch",
         -300, "Open an app or run your favorite shortcut", true},
    };
    QList<Still> stills;
    for (const Case &c : cases)
        stills.append({c.state, QByteArray("MockSettingsActionButton { ") + c.qml + " }"});
    renderStills("settings-action-button", {300, 420}, stills, [&](TutorialScene &scene, const char *state) {
        for (const Case &c : cases) {
            if (QByteArray(c.state) != state)
                continue;
            const QByteArray s(state);
            // The exact position can be expected at once because the scene turns change animations
            // off.
            EXPECT_NEAR(scene.find("iconStrip")->x(), c.stripX, 1e-9);
            EXPECT_EQ(scene.find("optionCaption")->property("text").toString(), c.caption);
            EXPECT_EQ(shown(scene, "chooseShortcutButton"), c.button);
            EXPECT_EQ(shown(scene, "glow"), s == "highlighted" || s == "pressed");
            // The button is looked up in every state, so it has to remain in the item tree even
            // for options that do not show it.
            EXPECT_NEAR(scene.find("chooseShortcutButton")->scale(), s == "pressed" ? 0.94 : 1.0, 1e-6);
            EXPECT_EQ(pressed(scene, "chooseTap"), s == "pressed");
            // The one expectation here that depends on the appearance: the bezel is fully opaque
            // in dark and faint in light.
            EXPECT_NEAR(scene.find("bezel")->opacity(), scene.dark() ? 1.0 : 0.1, 1e-6);
        }
    });
}

TEST(MockSettingsKeyboard, TapsTheTwoSwitchesInFivePhases)
{
    // One pass lasts 7500 ms after a 250 ms delay, so the last entry, at 7750, is the start of the
    // second pass and must show everything switched off again.
    renderTimeline("settings-keyboard", {320, 480}, "MockSettingsKeyboard { isAnimating: true }",
                   {{"rest", 0},
                    {"a-off", 250},
                    {"c-touch", 250 + 3000},
                    {"c-lift", 250 + 3750},
                    {"d-touch", 250 + 4500},
                    {"e-on", 250 + 6000},
                    {"next-a", 250 + 7500}},
                   [](TutorialScene &scene, const char *state) {
                       const QByteArray s(state);
                       // The full access row and the first switch change together, and only on the
                       // lift: at c-touch the marker is down while the switch is still off. The
                       // row then stays until the pass ends.
                       const bool rowShown = s == "c-lift" || s == "d-touch" || s == "e-on";
                       EXPECT_EQ(shown(scene, "fullAccessRow"), rowShown);
                       EXPECT_EQ(scene.find("sonavraSwitch")->property("on").toBool(), rowShown);
                       EXPECT_EQ(scene.find("fullAccessSwitch")->property("on").toBool(), s == "e-on");
                       EXPECT_EQ(pressed(scene, "sonavraTap"), s == "c-touch");
                       EXPECT_EQ(pressed(scene, "fullAccessTap"), s == "d-touch");
                       EXPECT_FALSE(pressed(scene, "sonavraTap") && pressed(scene, "fullAccessTap"));
                   });
    TutorialScene scene("MockSettingsKeyboard { isAnimating: false }", {320, 480});
    // The privacy button answers clicks without the animation, each click flipping the modal.
    tap(scene, scene.find("privacyButton"));
    EXPECT_TRUE(scene.root()->property("privacyModalIsDisplayed").toBool());
    tap(scene, scene.find("privacyButton"));
    EXPECT_FALSE(scene.root()->property("privacyModalIsDisplayed").toBool());
    // Ten seconds is longer than the delay and a full pass, 7750 ms, so a running loop would have
    // shown the row on the way.
    scene.advance(10000);
    EXPECT_FALSE(shown(scene, "fullAccessRow")) << "nothing moves while not animating";
}
