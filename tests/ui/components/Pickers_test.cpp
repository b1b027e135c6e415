/*
 * Exercises the pickers, badges, progress bars, search field, draggable list and text editor on
 * QML pages loaded into a ScreenRig. Input arrives as clicks or mouse events, and the results are
 * read from page properties, item geometry and the list of haptics played. Haptics is one shared
 * object, so a test that checks it first fixes the preference, clears the list, acts and compares,
 * and at its end removes the preference source again. Waits for a property come before steps that
 * depend on an opened panel or a lifted row.
 */
#include "support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"

#include "ui/components/Haptics.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

// Puts the controls on one page, mostly to check sizes and visibility that depend on their inputs.
// Some items, such as the bar whose current page 5 exceeds its total of 4, are there for the saved
// picture and have no check of their own.
TEST(Pickers, RowsBadgesAndTheSlimPickerInTheirStates)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Rectangle {
    id: page
    color: Theme.surfaceBase
    property string quality: "balanced"
    Column {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 16
        GroupedListContainer {
            width: parent.width
            PickerRow {
                objectName: "qualityRow"
                symbol: "cpu"
                title: "Quality"
                options: [{ value: "fast", label: "Fast" }, { value: "balanced", label: "Balanced" }, { value: "best", label: "Best and slowest of all the settings" }]
                selection: page.quality
                onSelected: (value) => page.quality = value
            }
            PickerRow { title: "Long"; options: ["A very long option text that does not fit"]; selection: "A very long option text that does not fit" }
        }
        Row {
            spacing: 8
            TextBadge { objectName: "textBadge"; text: "NEW"; symbol: "star.fill" }
            TextBadge { objectName: "symbolBadge"; symbol: "lock.fill" }
            TextBadge { objectName: "emptyBadge" }
        }
        InstructionCard { width: parent.width; height: 180; title: "Press the Action button"; topInset: 60 }
        PageProgressBar { objectName: "progress"; current: 1; total: 4; subprogress: 0.5 }
        PageProgressBar { current: 5; total: 4 }
        PageProgressBar { objectName: "none"; total: 0 }
        BottomSearchField { objectName: "search"; width: parent.width; text: "meet" }
    }
}
)");
    ASSERT_TRUE(root);
    // The row is given the value "balanced" and has to find the matching option's label,
    // "Balanced", for display.
    EXPECT_EQ(rig.find("qualityRow")->findChild<QObject *>("rowPicker")->property("selectionLabel"), "Balanced");
    // Asking for an index past the end of the list gives a null pointer, so this comes before the
    // lines that use the first badge's text.
    EXPECT_FALSE(rig.findAll("badgeText").value(0) == nullptr);
    EXPECT_TRUE(rig.findAll("badgeText").value(0)->isVisible());
    EXPECT_FALSE(rig.findAll("badgeSymbol").value(0)->isVisible()); // the text wins
    EXPECT_TRUE(rig.findAll("badgeSymbol").value(1)->isVisible());
    // A badge with neither text nor symbol still has a size of its own, 20 by 13, instead of
    // collapsing to nothing.
    EXPECT_DOUBLE_EQ(rig.find("emptyBadge")->width(), 20);
    EXPECT_DOUBLE_EQ(rig.find("emptyBadge")->height(), 13);
    // Done, current (with its fill) and ahead segments.
    const auto segments = rig.findAll("pageSegment");
    // The checks below index into this list, so too short a list must end the test. Pages count
    // from zero: with current 1, segment 0 is done and 8 wide, while segment 1 is current and 28
    // wide. Its fill is the subprogress share of that, 0.5 of 28, which is 14.
    ASSERT_GE(segments.size(), 4);
    EXPECT_DOUBLE_EQ(segments[0]->width(), 8);
    EXPECT_DOUBLE_EQ(segments[1]->width(), 28);
    EXPECT_DOUBLE_EQ(rig.findAll("pageFill").value(1)->width(), 14);
    // A total of 0 gives no division by pages to draw, yet the bar keeps a width of 32.
    EXPECT_DOUBLE_EQ(rig.find("none")->width(), 32);
    EXPECT_TRUE(rig.find("searchClear")->isVisible());
    rig.saveBoth("components", "pickersBadgesCards", "typical");
}

// The field does not own its text here. The tap reports an empty string, the page's handler writes
// it to query, and the binding empties the field, which in turn hides the button.
TEST(Pickers, TheSearchClearButtonEmptiesTheTextWithATap)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Item {
    property string query: "meet"
    BottomSearchField { y: 100; width: 358; text: parent.query; onTextEdited: (t) => parent.query = t }
}
)");
    ASSERT_TRUE(root);
    // With the preference fixed, what is played depends on the tap alone.
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    Haptics::instance()->clear();
    rig.click("searchClear");
    EXPECT_EQ(root->property("query"), "");
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"impact.light"});
    EXPECT_FALSE(rig.find("searchClear")->isVisible());
    // The shared object outlives this test, so the lambda is taken out again before another test
    // runs.
    Haptics::instance()->setPreferenceSource({});
}

// The whole pill is the field's target: a tap on its padding, above or below the line of text or
// at its ends, focuses the field and never reaches what lies beneath it (a history card).
TEST(Pickers, ATapAnywhereOnTheSearchPillFocusesItsField)
{
    // Offsets from the pill's centre. The pill is 358 wide, so its centre is 179 from the left end
    // and -170 lands 9 inside that end.
    const struct
    {
        const char *name;
        double dx;
        double dy;
    } spots[] = {
        {"below the text", 0, 20},
        {"above the text", 0, -20},
        {"before the glass", -170, 0},
    };
    for (const auto &spot : spots) {
        SCOPED_TRACE(spot.name);
        ScreenRig rig;
        QQuickItem *root = rig.load(R"(
Item {
    property int tapsBeneath: 0
    MouseArea { anchors.fill: parent; onClicked: parent.tapsBeneath++ }
    BottomSearchField { objectName: "search"; x: 16; y: 100; width: 358 }
}
)");
        ASSERT_TRUE(root);
        QQuickItem *pill = rig.find("search");
        ASSERT_TRUE(pill);
        // Mouse events take window coordinates, so the centre is mapped out of the pill's own.
        // With x 16 and width 358 it lies at x 195, and the leftmost tap falls at x 25.
        const QPointF centre = pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2));
        QTest::mouseClick(&rig.window(), Qt::LeftButton, Qt::NoModifier,
                          (centre + QPointF(spot.dx, spot.dy)).toPoint());
        EXPECT_TRUE(sonavra::test::WindowDriver::waitFor([&] { return pill->property("isFocused").toBool(); }, 30000));
        // The MouseArea is declared before the field, so it lies under it and fills the page. A
        // tap that the pill let through would be counted here.
        EXPECT_EQ(root->property("tapsBeneath").toInt(), 0);
    }
}

TEST(Pickers, TheIconPickerOpensItsGridChoosesAndClosesWithOneHapticPerTap)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
DropdownRoot {
    id: screen
    property string icon: ""
    Rectangle { anchors.fill: parent; color: Theme.surfaceBase }
    IconPicker { objectName: "picker"; x: 24; y: 80; selectedIcon: screen.icon; onIconChosen: (name) => screen.icon = name }
}
)");
    ASSERT_TRUE(root);
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    Haptics::instance()->clear();
    EXPECT_EQ(rig.find("iconButtonSymbol")->property("name"), "square.dashed");
    rig.click("iconButton");
    // The panel opens over time, so the cells are counted only after it reports itself revealed
    // and the rig has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("picker")->property("menuIsRevealed").toBool(); }, 30000));
    rig.settle();
    EXPECT_EQ(rig.findVisible("iconCell").size(), 24);
    EXPECT_TRUE(rig.find("picker")->property("menuIsRevealed").toBool());
    rig.saveBoth("components", "iconPicker", "open");

    rig.click(rig.findAll("iconCell").value(14)); // "translate"
    EXPECT_EQ(root->property("icon"), "translate");
    EXPECT_TRUE(rig.findVisible("iconCell").isEmpty());
    // The list was cleared before the first tap, so it holds one entry for opening the grid and
    // one for choosing the icon.
    EXPECT_EQ(Haptics::instance()->played(), (QStringList{"selection", "selection"}));

    // A tap on the backdrop closes the panel and resets the picker.
    rig.click("iconButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("picker")->property("menuIsRevealed").toBool(); }, 30000));
    // Cleared after the reopening, so that only the haptic of the closing tap remains to be
    // compared. That tap lands at y 800, far below the button at y 80.
    Haptics::instance()->clear();
    QTest::mouseClick(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 800));
    rig.settle();
    EXPECT_TRUE(rig.findVisible("iconCell").isEmpty());
    EXPECT_FALSE(rig.find("picker")->property("isPresented").toBool());
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"impact.light"});
    Haptics::instance()->setPreferenceSource({});
}

// The page is a plain Item here, without the DropdownRoot that the test above places around the
// picker. The tap must then pass without showing a cell.
TEST(Pickers, WithoutADropdownRootNothingIsDrawn)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load("Item { IconPicker { x: 24; y: 80 } }"));
    rig.click("iconButton");
    EXPECT_TRUE(rig.findVisible("iconCell").isEmpty());
}

// The list only reports a move; the page's handler rebuilds the modes array, and the binding feeds
// the new order back while the drag goes on.
TEST(Pickers, DraggingAnItemOverOthersMovesItLiveWithAnImpactPerMove)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Item {
    id: page
    property var modes: ["Voice", "Message", "Email", "Note", "Meeting"]
    property int tappedIndex: -1
    DraggableList {
        objectName: "list"
        width: parent.width
        pressDelay: 50
        model: page.modes
        onMoved: (from, to) => page.modes = ComponentMath.moved(page.modes, from, to)
        onTapped: (index) => page.tappedIndex = index
        delegate: Rectangle {
            required property int index
            required property string modelData
            width: 390; height: 50
            color: index % 2 ? Theme.surfaceCard : Theme.fillTertiary
            Text { anchors.centerIn: parent; text: parent.modelData; color: Theme.labelPrimary }
        }
    }
}
)");
    ASSERT_TRUE(root);
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    Haptics::instance()->clear();
    // Five rows of 50 make the area 250 high. Its middle, y 125, lies in the row with index 2,
    // which spans 100 to 150.
    rig.click(rig.find("dragArea"));
    EXPECT_EQ(root->property("tappedIndex").toInt(), 2);

    // Lift the first item and carry it down over the third.
    QTest::mousePress(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 25));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("list")->property("draggingIndex").toInt() == 0; }, 30000));
    // Small steps let the list see the pointer cross each row in turn. From y 25 to y 125 is two
    // row heights, so "Voice" passes "Message" and then "Email" and ends at index 2.
    for (int y = 35; y <= 125; y += 10)
        QTest::mouseMove(&rig.window(), QPoint(100, y), 5);
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 125), 5);
    rig.settle();
    EXPECT_EQ(root->property("modes").toStringList(), (QStringList{"Message", "Email", "Voice", "Note", "Meeting"}));
    // Two rows passed, two impacts. The list was cleared before the tap, so it covers the tap and
    // the lift as well.
    EXPECT_EQ(Haptics::instance()->played(), (QStringList{"impact.rigid", "impact.rigid"}));
    // -1 means that no row is being dragged.
    EXPECT_EQ(rig.find("list")->property("draggingIndex").toInt(), -1);
    rig.saveBoth("components", "draggableList", "afterMove");
    Haptics::instance()->setPreferenceSource({});
}

TEST(Pickers, TheEditorShowsItsPlaceholderOnlyWhileEmptyAndUnfocused)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Column {
    padding: 16
    spacing: 16
    FocusableTextEditor { objectName: "prompt"; width: 358; height: 240; placeholder: "Summarise the meeting in three bullet points, then list the decisions." }
    FocusableTextEditor { objectName: "filled"; width: 358; height: 160; text: "Write as a friendly e-mail." }
    InlineTextField { text: "Meeting notes" }
}
)");
    ASSERT_TRUE(root);
    // The second editor has text, so just the empty one shows a placeholder. The tap below focuses
    // that one, and its placeholder goes although nothing has been typed.
    EXPECT_EQ(rig.findVisible("editorPlaceholder").size(), 1);
    rig.saveBoth("components", "focusableTextEditor", "placeholderAndText");
    rig.click("editorTapArea");
    EXPECT_TRUE(rig.find("prompt")->property("isFocused").toBool());
    EXPECT_TRUE(rig.findVisible("editorPlaceholder").isEmpty());
}
