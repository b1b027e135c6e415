// The keyboard in the shared components: the focus ring, Tab and Shift+Tab, Enter and Space,
// and a card that holds the keys while it is shown.
#include "support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"

#include <QTest>

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;
using sonavra::test::WindowDriver;

namespace {

// A screen with two buttons behind a modal host; `log` records what ran.
const QByteArray screen = R"(
Item {
    id: screen
    property var log: []
    property alias queue: queue
    ModalQueue { id: queue }
    ModalHost {
        anchors.fill: parent
        queue: queue
        Column {
            y: 80
            x: 24
            spacing: 12
            SonaButton { objectName: "first"; text: "First"; onClicked: screen.log = screen.log.concat(["first"]) }
            SonaButton { objectName: "second"; text: "Second"; onClicked: queue.item = screen.cardKind }
        }
        card: screen.cardKind === "form" ? form : screen.cardKind === "destructive" ? onlyDestructive : alert
    }
    property string cardKind: "alert"
    Component {
        id: alert
        AlertModal {
            title: "Delete it?"
            ModalButton { objectName: "back"; role: ModalButton.Back; onTriggered: screen.log = screen.log.concat(["back"]) }
            ModalButton { objectName: "delete"; text: "Delete"; appearance: SonaButton.Danger; onTriggered: screen.log = screen.log.concat(["delete"]) }
        }
    }
    Component {
        id: form
        InputFieldModal {
            title: "Name it"
            fieldPlaceholder: "Name"
            ModalButton { objectName: "cancel"; role: ModalButton.Cancel }
            ModalButton { objectName: "save"; text: "Save" }
        }
    }
    Component {
        id: onlyDestructive
        AlertModal {
            title: "Erase everything?"
            ModalButton { objectName: "erase"; text: "Erase"; appearance: SonaButton.Danger; onTriggered: screen.log = screen.log.concat(["erase"]) }
        }
    }
}
)";

// Loads the shared screen and answers questions about its focus. The window driver takes the
// address of the rig's window, so the rig must be declared before it. A test must check root
// before going on, since log reads from it without a check.
struct Keys
{
    ScreenRig rig;
    QQuickItem *root = nullptr;
    WindowDriver ui{&rig.window()};

    Keys() { root = rig.load(screen); }
    QStringList log() const { return root->property("log").toStringList(); }
    // Focus may sit on an item inside the named control, so this walks from the focused item up
    // through its parents. With nothing focused the loop doesn't run and the answer is false.
    bool holds(const QString &name) const
    {
        for (QQuickItem *node = ui.focused(); node; node = node->parentItem())
            if (node->objectName() == name)
                return true;
        return false;
    }
    // Gives null both when the named item is missing and when it contains no focus ring.
    QQuickItem *ringOf(const QString &name) const
    {
        QQuickItem *item = rig.find(name);
        return item ? WindowDriver::allIn(item, QStringLiteral("focusRing")).value(0) : nullptr;
    }
};

} // namespace

TEST(Keyboard, TabShowsTheRingAndEnterOrSpaceActivate)
{
    Keys k;
    ASSERT_TRUE(k.root);
    // The first Tab enters the screen at the first button in reading order. Focus alone isn't
    // enough here: the ring must show on that button and stay hidden on the other.
    k.ui.key(Qt::Key_Tab);
    ASSERT_TRUE(k.holds("first"));
    EXPECT_TRUE(ScreenRig::isShown(k.ringOf("first"))) << "a keyboard focus is drawn";
    EXPECT_FALSE(ScreenRig::isShown(k.ringOf("second")));
    k.rig.saveBoth("components", "focusRing", "button");
    // Each key must click exactly once, so Return and Space together leave two entries in the log.
    k.ui.key(Qt::Key_Return);
    k.ui.key(Qt::Key_Space);
    EXPECT_EQ(k.log(), (QStringList{"first", "first"}));
    k.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(k.holds("second"));
    k.ui.key(Qt::Key_Backtab);
    EXPECT_TRUE(k.holds("first"));
}

TEST(Keyboard, AClickGivesNoFocusSoSpaceActsOnNothingUnseen)
{
    Keys k;
    ASSERT_TRUE(k.root);
    k.rig.click("first");
    EXPECT_EQ(k.log(), QStringList{"first"});
    // The click ran the button but left it without focus. Space afterwards therefore has no
    // target, and the log keeps its single entry.
    EXPECT_FALSE(k.holds("first"));
    k.ui.key(Qt::Key_Space);
    EXPECT_EQ(k.log(), QStringList{"first"});
}

TEST(Keyboard, ACardHoldsTheKeysAndItsFirstFocusIsNeverDestructive)
{
    Keys k;
    ASSERT_TRUE(k.root);
    // Opening the card by keyboard from the second button matters for later, because that is where
    // the focus must return once the card closes.
    k.ui.key(Qt::Key_Tab);
    k.ui.key(Qt::Key_Tab);
    ASSERT_TRUE(k.holds("second"));
    k.ui.key(Qt::Key_Space); // opens the card
    ASSERT_TRUE(WindowDriver::waitFor([&] { return k.holds("back"); }, 30000)) << "the card starts on Back";
    EXPECT_TRUE(ScreenRig::isShown(k.ringOf("back")));
    k.rig.saveBoth("components", "focusRing", "card");

    // Tab and Shift+Tab go round the card's two buttons and never reach the screen behind.
    const struct
    {
        int key;
        const char *then;
    } steps[] = {
        {Qt::Key_Tab, "delete"},
        {Qt::Key_Tab, "back"},
        {Qt::Key_Backtab, "delete"},
        {Qt::Key_Backtab, "back"},
    };
    // The card has two buttons, so each step lands on the other one, forwards or backwards.
    // Starting on Back, the four steps end on Back again, which the key presses after the loop
    // rely on.
    for (const auto &step : steps) {
        k.ui.key(step.key);
        EXPECT_TRUE(k.holds(step.then)) << step.then;
    }
    // Tab, Tab, Space from the start lands on Back: nothing is deleted.
    k.ui.key(Qt::Key_Tab);
    k.ui.key(Qt::Key_Tab);
    k.ui.key(Qt::Key_Space);
    EXPECT_EQ(k.log(), QStringList{"back"});
    // Closing isn't assumed to be finished when the key call returns, so the queue's state is
    // polled until it reports nothing displayed.
    EXPECT_TRUE(WindowDriver::waitFor(
        [&] { return !k.root->property("queue").value<QObject *>()->property("isDisplayed").toBool(); }, 30000));
    EXPECT_TRUE(WindowDriver::waitFor([&] { return k.holds("second"); }, 30000)) << "the focus goes back where it was";
    // In Qt Quick Controls this property is true only for focus gained through the keyboard.
    // Restoring the focus without such a reason would leave the button focused but with no ring to
    // show it.
    EXPECT_TRUE(k.rig.find("second")->property("visualFocus").toBool());

    // Esc closes the card and runs none of its buttons.
    k.ui.key(Qt::Key_Space);
    // Space reopens the card only because the focus came back to the second button. Waiting for
    // Back also makes sure Escape reaches the card and not the screen behind it.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return k.holds("back"); }, 30000));
    k.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitFor(
        [&] { return !k.root->property("queue").value<QObject *>()->property("isDisplayed").toBool(); }, 30000));
    // The log still holds the one entry from before, so Escape didn't run the Back button's action
    // on its way out.
    EXPECT_EQ(k.log(), QStringList{"back"});
}

TEST(Keyboard, AFormStartsInItsFieldAndACardOfOneDestructiveButtonFocusesNone)
{
    Keys k;
    ASSERT_TRUE(k.root);
    // The kind is set before the queue gets its item, since the host picks the card component from
    // it. Setting the item is what shows the card; its value isn't used for that choice.
    k.root->setProperty("cardKind", "form");
    k.root->property("queue").value<QObject *>()->setProperty("item", "form");
    k.rig.settle();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return k.holds("inputField"); }, 30000))
        << "the form's field keeps its focus";
    // Save is disabled while the field is empty and Tab passes over disabled items. Without typed
    // text the second Tab wouldn't reach Save.
    k.rig.type(QStringLiteral("Alice"));
    k.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(k.holds("cancel"));
    k.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(k.holds("save"));
    k.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(k.holds("inputField")) << "round again to the field";
    k.ui.key(Qt::Key_Escape);
    // The form must be gone before the next card is asked for, or the new item would replace a
    // card that is still shown.
    EXPECT_TRUE(WindowDriver::waitFor(
        [&] { return !k.root->property("queue").value<QObject *>()->property("isDisplayed").toBool(); }, 30000));

    // A lone destructive button is reached only on purpose, by Tab.
    k.root->setProperty("cardKind", "destructive");
    k.root->property("queue").value<QObject *>()->setProperty("item", "destructive");
    // Waits for the button itself, because a check for missing focus would also pass before the
    // card had appeared.
    ASSERT_TRUE(k.ui.awaitShown(QStringLiteral("erase")));
    EXPECT_FALSE(k.holds("erase"));
    // With no button focused, both keys must do nothing, on the card and on the screen behind it.
    // The form's buttons log nothing, so an empty log covers the whole test so far.
    k.ui.key(Qt::Key_Space);
    k.ui.key(Qt::Key_Return);
    EXPECT_TRUE(k.log().isEmpty());
    k.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(k.holds("erase"));
}

// The hand-drawn switches join the Tab order in reading order, skip a disabled one, show the
// ring and flip on Space or Enter.
TEST(Keyboard, TogglesFlipFromTheKeyboard)
{
    ScreenRig rig;
    // The toggles don't keep their own state here: a toggle reports the new value, the handler
    // writes it to the column, and the binding brings it back to isOn. Reading the column's
    // property thus checks the signal as well as the key.
    QQuickItem *root = rig.load(R"(
Column {
    property bool on: false
    property bool check: false
    padding: 24
    spacing: 24
    CustomToggle { objectName: "toggle"; isOn: parent.on; onToggled: (value) => parent.on = value }
    CustomToggle { objectName: "disabledToggle"; enabled: false }
    CheckmarkToggle { objectName: "check"; isOn: parent.check; onToggled: (value) => parent.check = value }
}
)");
    ASSERT_TRUE(root);
    const WindowDriver ui(&rig.window());
    // Repeats the upward search from the focused item, because the helper struct loads a different
    // screen.
    const auto holds = [&](const char *name) {
        for (QQuickItem *node = ui.focused(); node; node = node->parentItem())
            if (node->objectName() == QLatin1String(name))
                return true;
        return false;
    };
    ui.key(Qt::Key_Tab);
    ASSERT_TRUE(holds("toggle"));
    EXPECT_TRUE(ScreenRig::isShown(WindowDriver::allIn(rig.find("toggle"), QStringLiteral("focusRing")).value(0)));
    rig.saveBoth("components", "focusRing", "toggle");
    ui.key(Qt::Key_Space);
    EXPECT_TRUE(root->property("on").toBool());
    // Return must undo what Space did, which shows that the second flip starts from the updated
    // state.
    ui.key(Qt::Key_Return);
    EXPECT_FALSE(root->property("on").toBool());
    ui.key(Qt::Key_Tab);
    EXPECT_TRUE(holds("check")) << "the disabled switch is skipped";
    ui.key(Qt::Key_Space);
    EXPECT_TRUE(root->property("check").toBool());
}
