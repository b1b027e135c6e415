/*
 * Builds tutorial cards from QML snippets and checks that caption, marker, sizes and flags agree
 * with the step a card is on. renderTimeline and renderStills call a lambda with the scene and the
 * name of the moment, and the lambda reads the card through the helpers in the unnamed namespace.
 * Expected values are worked out from the step or from that name, so the names and times in a list
 * have to match the card's own steps. Several tests then stop a card part way in a scene of their
 * own and check where it comes to rest.
 */
#include "support/tutorials/Gallery.h"

#include <gtest/gtest.h>

using namespace sonavra::test;

namespace {

// The expected heights are worked out from this size: two stacked parts share 560 less a gap of
// 16, hence the 544 in the checks. A new height has to be carried into them.
const QSize cardSize{340, 560};

bool shown(TutorialScene &scene, const char *name)
{
    return isShown(scene.find(name));
}

// Looks through all items named holder, as a scene can have more than one, for a marker that is
// touching. A holder in view with its marker faded out counts as not pressed, and so does a name
// that matches nothing.
bool pressed(TutorialScene &scene, const char *holder)
{
    for (QQuickItem *tap : scene.findAll(holder)) {
        QQuickItem *marker = tap->findChild<QQuickItem *>("marker");
        if (isShown(tap) && marker && marker->opacity() > 0)
            return true;
    }
    return false;
}

QString caption(TutorialScene &scene)
{
    return scene.find("instructionTitle")->property("text").toString();
}

// Steps count from 0 and go back to 0 when a new pass begins. Once isAnimating goes false, some
// cards rest on their last step instead.
int step(TutorialScene &scene)
{
    return scene.root()->property("step").toInt();
}

} // namespace

// The lambda counts the steps itself instead of taking the card's number, so a skipped or late
// step fails at once, and the other checks are worked out from that count.
TEST(ActionButtonLearnCard, PlaysTheDictationCycleAndSplitsForThePaste)
{
    // The nine named steps stand in step order, idle as 0 to inserted as 8, because the count
    // relies on it. 9000 is the whole duration, so next-pass sees the first step of the second
    // pass.
    const QList<Moment> moments = {
        {"idle", 250},         {"first-press", 1750}, {"recording", 2000}, {"second-press", 3500}, {"released", 4250},
        {"transcribed", 5000}, {"pasted", 5750},      {"pasting", 7250},   {"inserted", 7500},     {"next-pass", 9000}};
    int index = 0;
    renderTimeline("action-button-learn", cardSize,
                   "TutorialCardActionButtonLearn { sampleText: \"The quick brown fox jumped...\"; isAnimating: true }",
                   moments, [&](TutorialScene &scene, const char *state) {
                       // pasted is the seventh call and so gives 6. next-pass is 0 without raising
                       // the count, which was set back at inserted, so a further run through the
                       // same list starts from 0 again.
                       const int expected = QByteArray(state) == "next-pass" ? 0 : index++ % 10;
                       ASSERT_EQ(step(scene), expected) << state;
                       EXPECT_EQ(caption(scene),
                                 expected >= 3
                                     ? "Press it again to end your recording. Your text is copied to the clipboard"
                                     : "Press the Action Button to instantly toggle a recording");
                       QQuickItem *diagram = scene.find("phoneDiagram");
                       EXPECT_EQ(diagram->property("buttonIsPressed").toBool(), expected == 1 || expected == 3);
                       EXPECT_EQ(diagram->property("triangleIsDisplayed").toBool(), expected >= 2);
                       EXPECT_EQ(diagram->property("copyIsDisplayed").toBool(), expected >= 5);
                       // From step 6 the card splits 3 to 2: 544 gives 326.4 to the instructions
                       // and 217.6 to the paste part. Before that the instructions have the full
                       // 560, with no gap taken off.
                       const bool split = expected >= 6;
                       EXPECT_NEAR(scene.find("instructionPart")->height(), split ? 544 * 0.6 : 560, 1e-6);
                       EXPECT_NEAR(scene.find("pastePart")->height(), split ? 544 * 0.4 : 0, 1e-6);
                       // The marker is down on Paste in step 7 alone and the text appears in step
                       // 8, so the tap is seen before its result.
                       EXPECT_EQ(pressed(scene, "pasteTap"), expected == 7);
                       EXPECT_EQ(shown(scene, "pastedText"), expected == 8);
                       if (QByteArray(state) == "inserted")
                           index = 0;
                   });
    TutorialScene scene("TutorialCardActionButtonLearn { sampleText: \"x\"; isAnimating: true }", {300, 216});
    EXPECT_EQ(scene.root()->property("totalDuration").toInt(), 9000);
    // 5800 lies in the pasted step, after the split. A height of 216 less the gap of 16 leaves
    // 200, so the parts get 120 and 80.
    scene.advance(5800);
    EXPECT_NEAR(scene.find("instructionPart")->height(), 120, 1e-6);
    EXPECT_NEAR(scene.find("pastePart")->height(), 80, 1e-6);
    // Stopped: the rest of the pass runs through, then the card is back on its first step.
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(step(scene), 0);
    // 10 is less than the gap alone: 10 - 16 would be -6, and both parts must stop at 0 instead of
    // going negative.
    TutorialScene tiny("TutorialCardActionButtonLearn { isAnimating: true }", {300, 10});
    tiny.advance(5800);
    EXPECT_EQ(tiny.find("instructionPart")->height(), 0);
    EXPECT_EQ(tiny.find("pastePart")->height(), 0);
}

TEST(ControlCenterLearnCard, TapsTheAppsControlOnTheTwoPresses)
{
    const QList<Moment> moments = {{"idle", 250},          {"first-press", 1750}, {"recording", 2000},
                                   {"second-press", 3500}, {"released", 4250},    {"transcribed", 5000},
                                   {"pasted", 5750},       {"pasting", 7250},     {"inserted", 7500}};
    renderTimeline(
        "control-center-learn", cardSize,
        "TutorialCardControlCenterLearn { sampleText: \"The quick brown fox jumped...\"; isAnimating: true }", moments,
        [](TutorialScene &scene, const char *) {
            // The checks go by the card's own step and leave the name of the moment unused. The
            // caption changes with the second press, at step 3, and stays for the rest of the
            // pass.
            const int s = step(scene);
            EXPECT_EQ(pressed(scene, "sonaPillTap"), s == 1 || s == 3);
            EXPECT_EQ(caption(scene), s >= 3 ? "Press it again to stop. Your text is copied to the clipboard"
                                             : "Press your Sonavra shortcut to start a recording");
            // The picture keeps the height the instruction part has once the paste card opens.
            EXPECT_NEAR(scene.find("controlCenterArea")->height(), 544 * 0.6, 1e-6);
            // The marker follows the card's steps here, so the separate press loop must stay off
            // even while the card animates.
            EXPECT_FALSE(scene.findObject("pressLoop")->property("playing").toBool());
        });
    TutorialScene scene("TutorialCardControlCenterLearn { isAnimating: false }", cardSize);
    EXPECT_EQ(scene.root()->property("totalDuration").toInt(), 9000);
}

TEST(SwipeListCard, SwipesToShortcutAndRestsWhereItStops)
{
    const char *options[] = {"focus", "camera", "flashlight", "shortcut", "highlighted", "pressed", "released"};
    QList<Moment> moments;
    const int starts[] = {250, 1000, 1750, 2500, 3250, 4000, 4250};
    for (int i = 0; i < 7; ++i)
        moments.append({options[i], starts[i]});
    moments.append({"next-pass", 5750});
    renderTimeline("action-button-swipe-list", cardSize, "TutorialCardActionButtonSwipeList { isAnimating: true }",
                   moments, [](TutorialScene &scene, const char *state) {
                       const int s = step(scene);
                       EXPECT_EQ(QByteArray(state) == "next-pass" ? 0 : s, s);
                       QQuickItem *page = scene.find("actionButtonSettings");
                       // The selection follows the step until it reaches 4, then stays: step 0
                       // gives 1, step 3 gives 4, and steps 4 to 6 still give 4 while the entry is
                       // highlighted, pressed and released.
                       EXPECT_EQ(page->property("selected").toInt(), std::min(s + 1, 4));
                       EXPECT_EQ(page->property("isHighlighted").toBool(), s >= 4);
                       EXPECT_EQ(page->property("buttonIsPressed").toBool(), s == 5);
                       EXPECT_EQ(caption(scene), s >= 4 ? "Tap \"Choose a Shortcut...\""
                                                        : "Swipe through the list to find \"Shortcut\"");
                       EXPECT_TRUE(page->property("dark").toBool()) << "always dark";
                   });
    TutorialScene scene("TutorialCardActionButtonSwipeList { isAnimating: true }", cardSize);
    // 1200 is in the camera step. After the stop the card must end on its last step, 6, where the
    // Action Button card goes back to 0.
    scene.advance(1200);
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(step(scene), 6) << "rests on released, not back on focus";
}

// Four cards are covered. The first is run as a timeline; the other three are drawn as stills with
// isAnimating false, and in each of those the marker is down.
TEST(SystemSettingsAndControlCenterCards, TheirMockUpsPlayWhileTheCardAnimates)
{
    renderTimeline("action-button-system-settings", cardSize,
                   "TutorialCardActionButtonSystemSettings { title: \"Open your desktop's keyboard shortcut "
                   "settings\"; isAnimating: true }",
                   {{"rest", 0}, {"touch", 3000}}, [](TutorialScene &scene, const char *state) {
                       EXPECT_EQ(pressed(scene, "actionButtonTap"), QByteArray(state) == "touch");
                       EXPECT_TRUE(shown(scene, "screenCapsule"));
                   });
    renderStills("control-center-edit-card", cardSize,
                 {{"without-app-control", "TutorialCardControlCenterEdit { title: \"Open your desktop's keyboard "
                                          "shortcut settings\"; isAnimating: false; showsSonaButton: false }"},
                  {"with-app-control", "TutorialCardControlCenterEdit { title: \"Open your desktop's keyboard shortcut "
                                       "settings\"; isAnimating: false; showsSonaButton: true }"}},
                 [](TutorialScene &scene, const char *state) {
                     EXPECT_TRUE(pressed(scene, "addTap")) << "at rest the marker shows its touch";
                     EXPECT_EQ(shown(scene, "sonaPill"), QByteArray(state) == "with-app-control");
                     EXPECT_FALSE(scene.findObject("pressLoop")->property("playing").toBool());
                 });
    TutorialScene playing("TutorialCardControlCenterEdit { title: \"\"; isAnimating: true; showsSonaButton: true }",
                          cardSize);
    EXPECT_TRUE(playing.findObject("pressLoop")->property("playing").toBool());
    // 1750 is also when the marker's own loop first touches in MockUps_test.cpp.
    playing.advance(1750);
    EXPECT_TRUE(pressed(playing, "sonaPillTap"));
    renderStills(
        "control-center-add-control", cardSize,
        {{"default", "TutorialCardControlCenterAddControl { title: \"Add a custom shortcut\"; isAnimating: false }"}},
        [](TutorialScene &scene, const char *) {
            EXPECT_TRUE(pressed(scene, "addControlTap"));
            EXPECT_EQ(scene.findAll("controlTile").size(), 7);
        });
    renderStills(
        "control-center-assign-shortcut", cardSize,
        {{"default",
          "TutorialCardControlCenterAssignShortcut { title: \"Press the keys you want for it\"; isAnimating: false }"}},
        [](TutorialScene &scene, const char *) {
            EXPECT_TRUE(pressed(scene, "chooseTap"));
            const QList<QQuickItem *> hidden = scene.findAll("hiddenParameterRow");
            // The count is a fatal check because a loop over an empty list would pass without
            // looking at a single row.
            ASSERT_EQ(hidden.size(), 3);
            for (QQuickItem *row : hidden)
                EXPECT_EQ(row->height(), scene.find("parameterRow")->height()); // they keep their space
        });
}

// The moment's name decides what is expected: results and both tile moments show the search
// results and Cancel in place of the gallery, and next-pass must be back at the gallery.
TEST(PickShortcutCard, SearchesAndPicksTheShortcutControl)
{
    renderTimeline("control-center-pick-shortcut", cardSize,
                   "TutorialCardControlCenterPickShortcut { title: \"Paste the Sonavra command as the shortcut's "
                   "command\"; isAnimating: true }",
                   {{"browsing", 250},
                    {"search-touch", 1750},
                    {"search-lift", 2500},
                    {"results", 3250},
                    {"tile-touch", 4750},
                    {"tile-lift", 5500},
                    {"next-pass", 6250}},
                   [](TutorialScene &scene, const char *state) {
                       const QByteArray s(state);
                       const bool results = s == "results" || s.startsWith("tile");
                       EXPECT_EQ(shown(scene, "cancelText"), results);
                       EXPECT_EQ(shown(scene, "searchResults"), results);
                       EXPECT_EQ(shown(scene, "controlGallery"), !results);
                       EXPECT_EQ(pressed(scene, "searchTap"), s == "search-touch");
                       EXPECT_EQ(pressed(scene, "tileTap"), s == "tile-touch");
                       const QColor tile = scene.find("shortcutControlTile")->property("color").value<QColor>();
                       EXPECT_NEAR(tile.alphaF(), s == "tile-touch" ? 0.2 : 0.05, 0.01);
                   });
    TutorialScene scene("TutorialCardControlCenterPickShortcut { title: \"\"; isAnimating: true }", cardSize);
    // The stop comes while the card is still browsing. It must end on row 5, which is tile-lift
    // when browsing counts as 0, and not return to the gallery.
    scene.advance(1000);
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(scene.root()->property("row").toInt(), 5) << "rests on the results with the marker lifted";
    // The sizes follow the measured width of the screen content.
    const double w = scene.find("pickContent")->width();
    // Three gaps of a twelfth of the width leave four columns, and the field is three quarters of
    // a column high. A width of 240 gives gaps of 20, columns of 45 and a field of 33.75.
    EXPECT_NEAR(scene.find("searchField")->height(), 0.75 * (w - 3 * w / 12) / 4, 1e-9);
}

// Both starts share the times and the steps 0 to 4 and differ in how the recording begins:
// Hardware shows a side button up to step 1, Keyboard has the record button tapped in step 1.
TEST(KeyboardLearnCard, EachStartHasItsOwnStepsAndCaption)
{
    // start is pasted into the QML as an enum name, so it must be one the card declares.
    struct Variant
    {
        const char *name;
        const char *start;
        bool hardware;
    };
    for (const Variant &v : {Variant{"keyboard-learn-hardware", "Hardware", true},
                             Variant{"keyboard-learn-keyboard", "Keyboard", false}}) {
        renderTimeline(v.name, cardSize,
                       QByteArray("TutorialCardKeyboardLearn { isAnimating: true; start: TutorialCardKeyboardLearn.")
                           + v.start + " }",
                       {{"prompt", 250},
                        {"pressing", 1000},
                        {"recording", 1250},
                        {"stopping", 2750},
                        {"typed", 3000},
                        {"next-pass", 4500}},
                       [&](TutorialScene &scene, const char *state) {
                           const QByteArray s(state);
                           const int st = step(scene);
                           QQuickItem *keyboard = scene.find("keyboard");
                           EXPECT_EQ(shown(scene, "sideButtonGroup"), v.hardware && st <= 1);
                           EXPECT_NEAR(scene.find("illustration")->x(), v.hardware && st <= 1 ? 76 : 16, 1e-9);
                           EXPECT_EQ(keyboard->property("isRecording").toBool(), st == 2 || st == 3);
                           EXPECT_EQ(shown(scene, "fieldText"), s == "typed");
                           // The control stays marked from its first tap to the end of the pass:
                           // from step 1 with Keyboard, from step 3 with Hardware. The marker is
                           // briefer and is gone again in steps 2 and 4.
                           const bool tapped = (!v.hardware && (st == 1 || st == 2)) || st >= 3;
                           EXPECT_EQ(keyboard->property("tappedControl").toInt(), tapped ? 3 : 0);
                           EXPECT_EQ(pressed(scene, "recordTap"), st == 3 || (!v.hardware && st == 1));
                           // One caption for both starts.
                           EXPECT_EQ(caption(scene), "In the keyboard, press the Action Button to start a new session "
                                                     "instantly. Then use the keyboard button as normal");
                       });
    }
    TutorialScene scene("TutorialCardKeyboardLearn { isAnimating: true; start: TutorialCardKeyboardLearn.Keyboard }",
                        cardSize);
    EXPECT_EQ(scene.root()->property("totalDuration").toInt(), 4500);
    // 1100 is in the pressing step. The card must still end on its last step, with the recording
    // over and, as no text was given, its default text in the field.
    scene.advance(1100);
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(step(scene), 4) << "rests on typed";
    EXPECT_EQ(scene.find("fieldText")->property("text").toString(), "The quick brown fox...");
    EXPECT_FALSE(scene.find("keyboard")->property("isRecording").toBool());
}

TEST(LiveActivityLearnCard, ExpandsPressesAndEndsTheIsland)
{
    renderTimeline("live-activity-learn", cardSize,
                   "TutorialCardLiveActivityLearn { title: \"When you're done, you can tap the power button to tear "
                   "down the audio session\"; isAnimating: true }",
                   {{"compact", 250},
                    {"expanded", 1000},
                    {"power-pressed", 2500},
                    {"power-released", 2750},
                    {"blank", 3500},
                    {"next-pass", 5000}},
                   [](TutorialScene &scene, const char *state) {
                       const QByteArray s(state);
                       QQuickItem *island = scene.find("island");
                       // The looks are numbered 0 compact, 1 expanded and 2 blank. Both power
                       // moments keep the expanded look; the island goes blank only after the
                       // button is released.
                       const int expected = s == "compact" || s == "next-pass" ? 0 : s == "blank" ? 2 : 1;
                       EXPECT_EQ(island->property("state").toInt(), expected);
                       EXPECT_EQ(island->property("powerPressed").toBool(), s == "power-pressed");
                       EXPECT_EQ(pressed(scene, "powerTap"), s == "power-pressed");
                       if (expected == 1) {
                           // The expanded island leaves 32 of the screen's width but never gets
                           // narrower than 146: a screen of 400 gives 368, one of 150 gives 146
                           // and not 118.
                           EXPECT_DOUBLE_EQ(island->width(), std::max(146.0, scene.find("phoneScreen")->width() - 32));
                       }
                   });
    TutorialScene scene("TutorialCardLiveActivityLearn { title: \"\"; isAnimating: true }", cardSize);
    EXPECT_EQ(scene.root()->property("totalDuration").toInt(), 5000);
    scene.advance(1200);
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_EQ(step(scene), 4) << "rests on the blank island";
}

// The press repeats every 2500 ms, so next-down at 4100 is the same point of the second press as
// down at 1600.
TEST(ShortcutCards, TheButtonAndTheTileArePressedOverAndOver)
{
    // Captioned as the program captions them.
    struct Card
    {
        const char *name;
        const char *type;
        const char *target;
        const char *tap;
        const char *title;
    };
    for (const Card &c : {Card{"shortcut-add", "TutorialCardShortcutAdd", "addShortcutButton", "addShortcutTap",
                               "Bind a keyboard shortcut of your desktop to this command"},
                          Card{"shortcut-select-toggle", "TutorialCardShortcutSelectToggle", "toggleTile", "toggleTap",
                               "Name it \\\"Toggle Sonavra\\\" and save it"}}) {
        // Left without a closing brace so that each use can add isAnimating and close it. The
        // title stands between QML quotes, so a quote inside it needs a backslash that survives
        // the C++ literal.
        const QByteArray titled = QByteArray(c.type) + " { title: \"" + c.title + "\"; ";
        renderStills(c.name, cardSize, {{"rest", titled + "isAnimating: false }"}},
                     [&](TutorialScene &scene, const char *) {
                         EXPECT_NEAR(scene.find(c.target)->scale(), 1.0, 1e-9);
                         EXPECT_FALSE(shown(scene, c.tap));
                     });
        renderTimeline(c.name, cardSize, titled + "isAnimating: true }",
                       {{"idle", 0}, {"down", 1600}, {"hold", 1900}, {"back", 2150}, {"next-down", 2500 + 1600}},
                       [&](TutorialScene &scene, const char *state) {
                           const QByteArray s(state);
                           // The target stays small through hold, when the marker has already
                           // lifted; at 2150 it is back at full size.
                           const bool down = s == "down" || s == "hold" || s == "next-down";
                           EXPECT_NEAR(scene.find(c.target)->scale(), down ? 0.96 : 1.0, 1e-6);
                           EXPECT_EQ(pressed(scene, c.tap), s == "down" || s == "next-down");
                       });
    }
}

TEST(ShortcutPasteCard, ShowsTheCursorOrTheInsertedText)
{
    const QByteArray base = "TutorialCardShortcutPaste { title: \"Paste your transcribe text anywhere you need it\"; "
                            "text: \"The quick brown fox jumped...\"; ";
    renderStills("shortcut-paste", {340, 240},
                 {{"cursor", base + "}"},
                  {"pasting", base + "pasteIsHighlighted: true; tapStep: MockTapIndicator.Touch }"},
                  {"inserted", base + "pasteIsHighlighted: true; isInserted: true; tapStep: MockTapIndicator.Lift }"}},
                 [](TutorialScene &scene, const char *state) {
                     const QByteArray s(state);
                     EXPECT_EQ(shown(scene, "pastedText"), s == "inserted");
                     EXPECT_TRUE(shown(scene, "pasteCursor"));
                     // pasteIsHighlighted is still true in the inserted state, so it is isInserted
                     // that takes the menu away.
                     EXPECT_EQ(shown(scene, "pasteMenu"), s != "inserted");
                     EXPECT_EQ(pressed(scene, "pasteTap"), s == "pasting");
                     // The cursor starts at 36 and stands 2 past the end of the text once it is
                     // inserted: a text 200 wide puts it at 238. It is mapped to the root because
                     // an item's own x is relative to its parent.
                     EXPECT_NEAR(scene.find("pasteCursor")->mapToItem(scene.root(), QPointF(0, 0)).x(),
                                 s == "inserted" ? 36 + scene.find("pastedText")->width() + 2 : 36, 1e-6);
                 });
}
