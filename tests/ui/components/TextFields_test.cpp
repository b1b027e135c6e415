/*
 * Drives the two text fields with real mouse and key events in a ScreenRig window and reads the
 * outcome back from QML properties. The first test covers placeholder, focus and height, the
 * second when an inline edit reaches its owner. Focus and commits are read after the rig has
 * handled the events, so the order of the steps matters.
 */
#include "support/screens/ScreenRig.h"

#include <QTest>

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;

TEST(FocusableTextField, ThePlaceholderShowsUntilTheFieldHasTheFocusAndATapOnThePaddingFocusesIt)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Column {
    padding: 16
    spacing: 16
    FocusableTextField { objectName: "word"; width: 358; placeholder: "Word or phrase" }
    FocusableTextField { objectName: "filled"; width: 358; placeholder: "Unused"; text: "Kubernetes" }
    FocusableTextField { objectName: "multi"; width: 358; placeholder: "Notes"; vertical: true }
}
)");
    ASSERT_TRUE(root);
    // The empty "word" and "multi" fields show theirs, which makes 2.
    EXPECT_EQ(rig.findVisible("fieldPlaceholder").size(), 2); // "Unused" is hidden by the text
    rig.saveBoth("components", "focusableTextField", "unfocused");
    QQuickItem *word = rig.find("word");
    // A tap in the padding (4 from the left edge) still focuses the field.
    QTest::mouseClick(&rig.window(), Qt::LeftButton, Qt::NoModifier,
                      word->mapToScene(QPointF(4, word->height() / 2)).toPoint());
    rig.settle();
    EXPECT_TRUE(word->property("isFocused").toBool());
    // Focus alone hides the placeholder of "word", although it is still empty, so only the one of
    // "multi" is left.
    EXPECT_EQ(rig.findVisible("fieldPlaceholder").size(), 1);
    // A vertical field without a line limit stays one line high.
    EXPECT_DOUBLE_EQ(rig.find("multi")->height(), word->height());
}

TEST(InlineTextField, ABlankRenameKeepsTheNameAndShowsItAgain)
{
    ScreenRig rig;
    // The root owns the name: the field shows it through a binding and hands a new value back
    // through onCommitted. Submits are counted apart, so the test can tell a commit from a submit.
    QQuickItem *root = rig.load(R"(
Item {
    property string name: "Meeting"
    property int submits: 0
    InlineTextField {
        objectName: "rename"
        x: 20; y: 20
        text: parent.name
        onCommitted: (value) => parent.name = value
        onSubmitted: parent.submits++
    }
}
)");
    ASSERT_TRUE(root);
    QQuickItem *field = rig.find("rename");
    rig.click(field);
    // Selecting everything first makes the typed text replace the old name instead of adding to
    // it.
    QTest::keyClick(&rig.window(), Qt::Key_A, Qt::ControlModifier);
    // The newline submits the edit. Three spaces count as blank, so the submit is counted but the
    // name is not replaced.
    rig.type(QStringLiteral("   \n"));
    EXPECT_EQ(root->property("name"), "Meeting");
    EXPECT_EQ(root->property("submits").toInt(), 1);
    EXPECT_EQ(rig.find("inlineEditor")->property("text"), "Meeting");

    rig.click(field);
    QTest::keyClick(&rig.window(), Qt::Key_A, Qt::ControlModifier);
    // No newline here, so nothing is submitted. The spaces around the word must survive: only a
    // wholly blank name is refused, and others are not trimmed.
    rig.type(QStringLiteral(" Notes "));
    field->setProperty("enabled", false); // disabling commits the edit, without a submit
    rig.settle();
    EXPECT_EQ(root->property("name"), " Notes ");
    EXPECT_EQ(root->property("submits").toInt(), 1);
}
