/*
 * Loads headers in a test window and checks their height, the centring of a long title and the two
 * ways back from a pushed screen, the leading button and a swipe from the left edge. The
 * navigation tests share one StackView fixture and read its depth to see whether a screen was
 * popped. They also read the haptics singleton, so each sets a preference source first and gives
 * it up at the end.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/Haptics.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// The empty transitions replace the default animations, so a push or pop isn't still sliding when
// positions and depth are read.
const QByteArray stack = R"(
import QtQuick.Controls
StackView {
    id: stack
    pushEnter: Transition {}
    pushExit: Transition {}
    popEnter: Transition {}
    popExit: Transition {}
    initialItem: HeaderScreen { objectName: "rootScreen"; title: "Settings" }
    function pushDetail() {
        push(detail)
    }
    Component {
        id: detail
        HeaderScreen {
            objectName: "detailScreen"
            title: "A rather long title that runs under the controls"
            trailing: Component { Text { text: "Done"; color: Theme.accentBlue; font.pixelSize: 17 } }
            Text { x: 20; y: 20; text: "Content below the header"; color: Theme.labelPrimary }
        }
    }
}
)";

} // namespace

TEST(CustomHeader, TheDefaultHeaderIs53HighAndThePlainOne62WithoutDivider)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(R"(
Column {
    CustomHeader { objectName: "standard"; width: 390; title: "Language" }
    CustomHeader { objectName: "plain"; width: 390; title: "Language"; plain: true }
}
)"));
    EXPECT_DOUBLE_EQ(rig.find("standard")->height(), 44 + 8 + 1);
    EXPECT_DOUBLE_EQ(rig.find("plain")->height(), 18 + 44);
    // The second match has to be the plain header's divider, so this relies on findAll following
    // declaration order. The divider item still exists there and is merely hidden.
    EXPECT_FALSE(rig.findAll("headerDivider").value(1)->isVisible());
}

TEST(CustomHeader, TheDismissButtonPopsThePushedScreenWithATapHaptic)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(stack);
    ASSERT_TRUE(root);
    // A fixed source keeps the result independent of any stored preference.
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    QMetaObject::invokeMethod(root, "pushDetail");
    rig.settle();
    EXPECT_EQ(root->property("depth").toInt(), 2);
    QQuickItem *title = rig.findVisible("headerTitle").value(0);
    ASSERT_TRUE(title);
    // The long title stays centred on the full width.
    EXPECT_NEAR(title->mapToScene(QPointF(title->width() / 2, 0)).x(), 195, 1);
    rig.saveBoth("components", "customHeader", "pushedWithTrailing");

    // Drops whatever was played while the screen was pushed, so the list below holds the effect of
    // the click alone.
    Haptics::instance()->clear();
    // The loop keeps the last visible match. The depth falling to 1 after the click shows that it
    // was the pushed screen's button.
    QQuickItem *back = nullptr;
    for (QQuickItem *leading : rig.findVisible("headerLeading"))
        back = leading;
    rig.click(back);
    EXPECT_EQ(root->property("depth").toInt(), 1);
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"impact.light"});
    Haptics::instance()->setPreferenceSource({});
}

TEST(CustomHeader, TheEdgeSwipePopsAPushedScreenAndDoesNothingOnTheRoot)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(stack);
    ASSERT_TRUE(root);
    Haptics::instance()->setPreferenceSource([] { return HapticPreference::system; });
    // The press starts 8 from the left edge, and ten moves of 20 each lead to the release at 200.
    // The intermediate moves matter because a drag has to be seen growing; a press and a distant
    // release would carry no motion.
    auto swipe = [&] {
        QTest::mousePress(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 400));
        for (int x = 20; x <= 200; x += 20)
            QTest::mouseMove(&rig.window(), QPoint(x, 400), 5);
        QTest::mouseRelease(&rig.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 400), 5);
        rig.settle();
    };
    // The root can't be popped, so the first swipe must leave both the depth and the haptic list
    // untouched. Because that list stays empty, the single impact expected at the end belongs to
    // the second swipe.
    Haptics::instance()->clear();
    swipe();
    EXPECT_EQ(root->property("depth").toInt(), 1);
    EXPECT_TRUE(Haptics::instance()->played().isEmpty());

    QMetaObject::invokeMethod(root, "pushDetail");
    rig.settle();
    swipe();
    EXPECT_EQ(root->property("depth").toInt(), 1);
    EXPECT_EQ(Haptics::instance()->played(), QStringList{"impact.light"});
    Haptics::instance()->setPreferenceSource({});
}
