/*
 * Loads modal cards in a test window and checks their content, the order of a button's action and
 * the closing, and what a tap on the backdrop does. A card is shown either by giving the queue an
 * item or by setting the host's isDisplayed property directly. Actions write into properties of
 * the loaded screen, often with the display state at that moment, and the tests read those
 * properties back. Items are found by object name, so the names in the QML snippets must match
 * those in the checks.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/Haptics.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// A screen with one modal host in the item form; `log` records what the buttons did.
const QByteArray alertScreen = R"(
Item {
    id: screen
    property var log: []
    property alias queue: queue
    ModalQueue { id: queue }
    ModalHost {
        objectName: "host"
        anchors.fill: parent
        queue: queue
        Rectangle {
            anchors.fill: parent
            color: Theme.surfaceBase
            Text { x: 24; y: 60; text: "History"; font.pixelSize: Theme.largeTitle; color: Theme.labelPrimary }
        }
        card: Component {
            AlertModal {
                symbol: "trash"
                title: "Delete 3 recordings?"
                message: "This cannot be undone."
                warning: "Shared copies stay."
                ModalButton { objectName: "cancel"; role: ModalButton.Cancel }
                ModalButton {
                    objectName: "delete"
                    text: "Delete"
                    appearance: SonaButton.Danger
                    onTriggered: screen.log = screen.log.concat(["delete while " + (queue.isDisplayed ? "shown" : "closed")])
                }
            }
        }
    }
}
)";

} // namespace

TEST(Modal, AnAlertShowsItsTextsAndAButtonRunsItsActionBeforeTheModalCloses)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(alertScreen);
    ASSERT_TRUE(root);
    // Nothing is queued yet, so the alert's title must not be visible before the item is set.
    EXPECT_TRUE(rig.findVisible("alertTitle").isEmpty());
    // The queue belongs to the QML scene, so it is reached as a plain QObject through the alias
    // and driven by property name.
    root->property("queue").value<QObject *>()->setProperty("item", "delete");
    rig.settle();
    EXPECT_EQ(rig.find("alertTitle")->property("text"), "Delete 3 recordings?");
    EXPECT_TRUE(ScreenRig::isShown(rig.find("alertWarning")));
    EXPECT_TRUE(ScreenRig::isShown(rig.find("modalBackdrop")));
    // Secondary on the left, primary on the right, sharing the row.
    QQuickItem *cancel = rig.find("cancel");
    QQuickItem *remove = rig.find("delete");
    // The positions are relative to the parent, so the comparison relies on both buttons sharing
    // one row.
    EXPECT_LT(cancel->x(), remove->x());
    EXPECT_NEAR(cancel->width(), remove->width(), 1);
    EXPECT_EQ(cancel->property("text"), "Cancel");
    rig.saveBoth("components", "alertModal", "withWarning");

    rig.click(remove);
    // The handler records the queue's state while it runs. "shown" proves that the action comes
    // before the close, so an action can still rely on the current card.
    EXPECT_EQ(root->property("log").toStringList(), QStringList{"delete while shown"});
    EXPECT_FALSE(root->property("queue").value<QObject *>()->property("isDisplayed").toBool());
    EXPECT_TRUE(rig.findVisible("alertTitle").isEmpty());
}

TEST(Modal, ABackdropTapClosesWithATapHapticAndATapOnTheCardDoesNot)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(alertScreen);
    ASSERT_TRUE(root);
    QObject *queue = root->property("queue").value<QObject *>();
    Haptics &haptics = *Haptics::instance();
    // Both preferences must close the modal; the setting changes just the feedback. The source
    // captures the value by copy, so it doesn't depend on the loop variable.
    for (const HapticPreference preference : {HapticPreference::system, HapticPreference::off}) {
        haptics.setPreferenceSource([preference] { return preference; });
        queue->setProperty("item", "delete");
        rig.settle();
        // The title lies inside the card, so this tap must not fall through to the backdrop and
        // close it.
        rig.click(rig.find("alertTitle"));
        EXPECT_TRUE(queue->property("isDisplayed").toBool());
        // Cleared after the tap on the card, so the list below belongs to the backdrop tap alone.
        haptics.clear();
        // The point near the window's corner is outside the card and so hits the backdrop.
        QTest::mouseClick(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        rig.settle();
        EXPECT_FALSE(queue->property("isDisplayed").toBool());
        EXPECT_EQ(haptics.played(), preference == HapticPreference::off ? QStringList() : QStringList{"impact.light"});
    }
    haptics.setPreferenceSource({});
}

TEST(Modal, AnAlertWithoutSymbolOrSecondaryButtonLetsThePrimaryFillTheRow)
{
    ScreenRig rig;
    // No queue is involved here: the host is the root item and is shown by its own property, which
    // the button must set back to false.
    QQuickItem *root = rig.load(R"(
ModalHost {
    isDisplayed: true
    Rectangle { anchors.fill: parent; color: Theme.surfaceBase }
    card: Component {
        AlertModal {
            title: "Model not found"
            message: "Download a voice model first."
            ModalButton { objectName: "ok"; text: "OK" }
        }
    }
}
)");
    ASSERT_TRUE(root);
    // The optional parts still exist as items when they have no content. They are found by name
    // and must be hidden, not absent.
    EXPECT_FALSE(rig.find("alertSymbol")->isVisible());
    EXPECT_FALSE(rig.find("alertWarning")->isVisible());
    QQuickItem *ok = rig.find("ok");
    // With no second button to share the row, the single one takes its full width, within a
    // rounding tolerance of 1.
    EXPECT_NEAR(ok->width(), rig.find("alertButtons")->width(), 1);
    rig.saveBoth("components", "alertModal", "plain");
    rig.click(ok);
    EXPECT_FALSE(root->property("isDisplayed").toBool());
}

TEST(Modal, TheInputFormKeepsThePrimaryDisabledWhileEmptyAndEmptiesTheFieldAfterEitherButton)
{
    ScreenRig rig;
    // The text lives in the screen, not in the form: an edit goes out through the handler into
    // name and comes back through fieldText. That is why name shows whether the form emptied its
    // field.
    QQuickItem *root = rig.load(R"(
Item {
    id: screen
    property string name: ""
    property string saved: ""
    property bool shown: true
    ModalHost {
        anchors.fill: parent
        isDisplayed: screen.shown
        onDismissed: screen.shown = false
        Rectangle { anchors.fill: parent; color: Theme.surfaceBase }
        card: Component {
            InputFieldModal {
                title: "Add speaker"
                message: "Name the speaker in this recording."
                fieldPlaceholder: "Name"
                fieldText: screen.name
                fieldConfig: InputFieldModal.Name
                onFieldTextEdited: (text) => screen.name = text
                ModalButton { objectName: "cancel"; role: ModalButton.Cancel }
                ModalButton { objectName: "save"; text: "Save"; onTriggered: screen.saved = screen.name }
            }
        }
    }
}
)");
    ASSERT_TRUE(root);
    QQuickItem *save = rig.find("save");
    // Only the primary button depends on the text. Cancel must work with an empty field, or the
    // form could be left with no usable button.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(rig.find("cancel")->isEnabled());
    EXPECT_TRUE(rig.findVisible("fieldPlaceholder").isEmpty()); // the field has the focus at once
    rig.saveBoth("components", "inputFieldModal", "empty");

    rig.type(QStringLiteral("A"));
    // A single character is enough to enable Save.
    EXPECT_TRUE(save->isEnabled());
    rig.type(QStringLiteral("da"));
    rig.saveBoth("components", "inputFieldModal", "typed");
    rig.click(save);
    // Save copies name in its action, and name is empty afterwards. Getting "Ada" and not an empty
    // string shows that the field is emptied after the action has run.
    EXPECT_EQ(root->property("saved"), "Ada");
    EXPECT_EQ(root->property("name"), "");
    EXPECT_FALSE(root->property("shown").toBool());

    // Reopens the form with a name already in place, so that Cancel has something to empty. The
    // saved value must stay "Ada", since Cancel doesn't run the Save action.
    root->setProperty("shown", true);
    root->setProperty("name", "Bo");
    rig.settle();
    rig.click("cancel");
    EXPECT_EQ(root->property("name"), "");
    EXPECT_EQ(root->property("saved"), "Ada");
}

TEST(Modal, TheMultilineFormReservesFourLinesFromTheStart)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(R"(
Column {
    width: 358
    InputFieldModal { objectName: "one"; width: parent.width; title: "Rename"; fieldPlaceholder: "Name" }
    InputFieldModal { objectName: "four"; width: parent.width; title: "Note"; fieldPlaceholder: "Text"; fieldConfig: InputFieldModal.Multiline }
}
)"));
    const auto fields = rig.findAll("inputField");
    ASSERT_EQ(fields.size(), 2);
    // Neither form holds any text, so the difference comes from reserved space and not from
    // content. The comparison relies on the fields being found in declaration order.
    EXPECT_GT(fields[1]->height(), fields[0]->height() * 2);
}

TEST(Modal, TheEnjoymentQuestionRunsTheFaceCallbackBeforeClosing)
{
    ScreenRig rig;
    // The face handler reads the host's own state, so the answer tells whether the card was still
    // displayed when the callback ran.
    QQuickItem *root = rig.load(R"(
Item {
    id: screen
    property string answer: ""
    property bool shown: true
    ModalHost {
        id: host
        anchors.fill: parent
        isDisplayed: screen.shown
        Rectangle { anchors.fill: parent; color: Theme.surfaceBase }
        card: Component {
            FeedbackEnjoymentModal {
                onHappy: screen.answer = "happy while " + (host.isDisplayed ? "shown" : "closed")
                onSad: screen.answer = "sad"
            }
        }
    }
}
)");
    ASSERT_TRUE(root);
    EXPECT_EQ(rig.find("enjoymentQuestion")->property("text"), "Are you enjoying Sonavra?");
    rig.saveBoth("components", "feedbackEnjoymentModal", "asking");
    rig.click("happyFace");
    EXPECT_EQ(root->property("answer"), "happy while shown");
    // The form is bound to a property that nothing here sets back, so the check looks at what is
    // visible and not at that property.
    EXPECT_TRUE(rig.findVisible("enjoymentQuestion").isEmpty());
}

TEST(Modal, DismissingOutsideAModalDoesNothing)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Item {
    property int runs: 0
    ModalButton { objectName: "loose"; text: "Alone"; width: 200; onTriggered: parent.runs++ }
}
)");
    ASSERT_TRUE(root);
    // A modal button normally closes the card around it. With no host there is nothing to close,
    // yet its action must still run, and exactly once.
    rig.click("loose");
    EXPECT_EQ(root->property("runs").toInt(), 1);
}
