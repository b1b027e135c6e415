/*
 * Checks how colours are read from hex text, how a colour with a light and a dark variant picks
 * one, and which values the animation presets hold. Parsed colours are reduced to four integers,
 * so a failure names the channel that differs. The appearance source is shared state, and the test
 * that replaces it clears it again because its lambda refers to a local variable.
 */
#include "foundation/qml/Color.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {
struct Rgba
{
    int r, g, b, a;
};
Rgba rgba(const QColor &c)
{
    return {c.red(), c.green(), c.blue(), c.alpha()};
}
} // namespace

TEST(ColorFromHex, ReadsTheFormsTheInterfaceWrites)
{
    // Text that cannot be read gives opaque black. Three digits are doubled, so F80 is FF 88 00,
    // or 255, 136, 0; four digits are refused.
    struct Case
    {
        QString text;
        Rgba want;
    } cases[] = {
        {"#FF0000", {255, 0, 0, 255}},
        {"FF0000", {255, 0, 0, 255}},
        {"  #FF0000 \n", {255, 0, 0, 255}},
        {"ff000080", {255, 0, 0, 128}},
        {"#EBEBF599", {0xEB, 0xEB, 0xF5, 0x99}},
        {"#F80", {255, 136, 0, 255}},
        {"#FFFF", {0, 0, 0, 255}},
        {"", {0, 0, 0, 255}},
        {"#", {0, 0, 0, 255}},
        {"GGGGGG", {0, 0, 0, 255}},
        // Inner blanks stay: eight characters, value read up to the first blank (0xFF).
        {"FF 00 00", {0, 0, 0, 255}},
        {"0x00FF00", {0, 0, 0xFF, 0}},
    };
    // "0x00FF00" also has eight characters: its value 0x0000FF00 splits into red 0, green 0, blue
    // 0xFF, opacity 0.
    for (const Case &c : cases) {
        const Rgba got = rgba(Color::fromHex(c.text));
        EXPECT_EQ(got.r, c.want.r) << c.text.toStdString();
        EXPECT_EQ(got.g, c.want.g) << c.text.toStdString();
        EXPECT_EQ(got.b, c.want.b) << c.text.toStdString();
        EXPECT_EQ(got.a, c.want.a) << c.text.toStdString();
    }
}

TEST(ColorFromHex, OpacityIsLastUnlikeQColor)
{
    // QColor would read this as alpha 0x11, red 0x22, green 0x33, blue 0x44.
    const QColor c = Color::fromHex("#11223344");
    EXPECT_EQ(c.red(), 0x11);
    EXPECT_EQ(c.alpha(), 0x44);
    EXPECT_EQ(c.spec(), QColor::Rgb);
}

TEST(ColorDynamic, ResolvesByAppearanceUnspecifiedIsLight)
{
    EXPECT_EQ(Color::accentBlue().resolve(Appearance::dark), QColor(0x00, 0x7A, 0xFF));
    EXPECT_EQ(Color::accentBlue().resolve(Appearance::light), QColor(0x00, 0x88, 0xFF));
    EXPECT_EQ(Color::accentBlue().resolve(Appearance::unspecified), QColor(0x00, 0x88, 0xFF));

    Appearance now = Appearance::dark;
    // Captured by reference, so changing now affects the next current() call without installing
    // the source again.
    Color::setAppearanceSource([&] { return now; });
    EXPECT_EQ(Color::secondaryLabel().current().alpha(), 0x99);
    EXPECT_EQ(Color::secondaryLabel().current().red(), 0xEB);
    now = Appearance::light;
    EXPECT_EQ(Color::secondaryLabel().current().red(), 0x3C);
    Color::setAppearanceSource({});
    EXPECT_EQ(Color::hexWhite(), QColor(255, 255, 255));
}

TEST(AnimationPresets, HoldTheirValues)
{
    EXPECT_EQ(Animation::standardEaseOut().duration, 250);
    EXPECT_NEAR(Animation::standardEaseOut().curve.valueForProgress(1.0), 1.0, 1e-9);
    EXPECT_GT(Animation::standardEaseOut().curve.valueForProgress(0.5), 0.5); // eases out
    EXPECT_DOUBLE_EQ(Animation::standardSpring().response, 0.5);
    EXPECT_DOUBLE_EQ(Animation::standardSpring().dampingFraction, 1.0);
}
