// The symbol glyphs the app draws itself where the icon theme has no faithful one.
#include "support/screens/ScreenRig.h"

#include <QImage>

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;

namespace {

// The dark pixels of one square of the grab, as a mask.
QImage inkOf(const QImage &image, const QRect &square)
{
    QImage mask(square.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < square.height(); ++y)
        for (int x = 0; x < square.width(); ++x)
            mask.setPixel(x, y, qGray(image.pixel(square.x() + x, square.y() + y)) < 128 ? 255 : 0);
    return mask;
}

} // namespace

// The settings button turns its gear by 45 degrees a tap: an eight-toothed gear looks whole again
// after each turn, which the theme's sliders icon did not.
TEST(SymbolIcon, TheGearIsTheAppsOwnAndLooksTheSameAfterAnEighthTurn)
{
    ScreenRig rig({200, 100});
    QQuickItem *root = rig.load(R"(
Rectangle {
    color: "white"
    SymbolIcon { objectName: "upright"; x: 20; y: 20; width: 60; height: 60; name: "gear"; color: "black"; pointSize: 60 }
    SymbolIcon { objectName: "turned"; x: 120; y: 20; width: 60; height: 60; name: "gear"; color: "black"; pointSize: 60; rotation: 45 }
}
)");
    ASSERT_TRUE(root);
    QQuickItem *upright = rig.find("upright");
    EXPECT_TRUE(upright->property("known").toBool());
    EXPECT_EQ(upright->property("iconSource").toUrl().scheme(), "qrc") << "drawn by the app, not taken from the theme";

    const QImage grab = rig.grab().convertToFormat(QImage::Format_RGB32);
    const qreal scale = grab.width() / 200.0;
    const auto square = [&](int x) {
        return QRect(QPoint(int(x * scale), int(20 * scale)), QSize(int(60 * scale), int(60 * scale)));
    };
    const QImage a = inkOf(grab, square(20));
    const QImage b = inkOf(grab, square(120));
    int ink = 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = qGray(a.pixel(x, y)) > 0;
            const bool inB = qGray(b.pixel(x, y)) > 0;
            ink += inA;
            differing += inA != inB;
        }
    }
    ASSERT_GT(ink, 100) << "the gear is drawn";
    EXPECT_LT(double(differing) / ink, 0.08) << "only the edges' smoothing differs after the turn";
}
