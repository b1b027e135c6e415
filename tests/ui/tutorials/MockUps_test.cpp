#include "ui/tutorials/TutorialScene.h"

#include <gtest/gtest.h>

using namespace sonavra::test;

namespace {

const bool appearances[] = {false, true};

} // namespace

TEST(MockTapIndicator, ShowsOnlyWhileTouching)
{
    struct Case { const char *step; bool shown; double scale; };
    const Case cases[] = {{"Idle", false, 1.25}, {"Touch", true, 0.85}, {"Lift", false, 1.5}};
    for (bool dark : appearances) {
        for (const Case &c : cases) {
            TutorialScene scene(QByteArray("MockTapIndicator { step: MockTapIndicator.") + c.step + " }", {80, 80}, dark);
            ASSERT_TRUE(scene.root());
            QQuickItem *marker = scene.find("marker");
            EXPECT_EQ(isShown(marker), c.shown) << c.step;
            EXPECT_NEAR(marker->scale(), c.scale, 1e-6) << c.step;
            // Without a tint: white in dark appearance, the app blue in light.
            EXPECT_EQ(scene.root()->property("markerColor").value<QColor>(), dark ? QColor("#FFFFFF") : QColor("#0088FF"));
            scene.save("tap-indicator", QString(c.step).toLower());
        }
    }
    TutorialScene tinted("MockTapIndicator { step: MockTapIndicator.Touch; tint: \"red\" }", {80, 80}, true);
    EXPECT_EQ(tinted.root()->property("markerColor").value<QColor>(), QColor("red"));
}

TEST(MockTapIndicator, ItsOwnLoopPressesEveryThreeSeconds)
{
    // The owner's step is ignored while the marker animates itself.
    TutorialScene scene("MockTapIndicator { step: MockTapIndicator.Touch; isAnimating: true }", {80, 80});
    QQuickItem *marker = scene.find("marker");
    struct Case { int at; bool shown; double scale; const char *state; };
    const Case cases[] = {{0, false, 1.25, nullptr}, {1749, false, 1.25, "loop-idle"}, {1750, true, 0.85, "loop-touch"},
                          {2500, false, 1.5, "loop-lift"}, {3250, false, 1.25, nullptr}, {4750, true, 0.85, nullptr}};
    int now = 0;
    for (const Case &c : cases) {
        scene.advance(c.at - now);
        now = c.at;
        EXPECT_EQ(isShown(marker), c.shown) << c.at;
        EXPECT_NEAR(marker->scale(), c.scale, 1e-6) << c.at;
        if (c.state)
            scene.save("tap-indicator", c.state);
    }
    // Turning the loop off shows the owner's step again at once.
    scene.root()->setProperty("isAnimating", false);
    scene.settle();
    EXPECT_TRUE(isShown(marker));
    EXPECT_NEAR(marker->scale(), 0.85, 1e-6);
}
