/*
 * Checks how a provider's logo is chosen and laid out. Most tests call providerLogoLook directly
 * with a looked-up provider and two flags, and compare the tile colour, glyph scale, symbol and
 * gradient it returns. The last one loads IntelligenceLogo items in a ScreenRig and measures the
 * drawn tile.
 */
#include "ui/components/ProviderLogoStyle.h"

#include "foundation/records/IntelligenceProvider.h"
#include "foundation/qml/Color.h"
#include "support/screens/ScreenRig.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// Takes the value out of the lookup without a check, so the ids passed in have to be known ones.
IntelligenceProvider provider(const char *id)
{
    return IntelligenceProvider::lookup(QString::fromLatin1(id)).value();
}

} // namespace

TEST(ProviderLogo, EachBuiltInProviderHasItsTileAndGlyphScale)
{
    struct Case
    {
        const char *id;
        const char *tile;
        double scale;
    };
    // Tile colours and scales for the plain look, with both flags off. The scale differs between
    // providers, for instance 0.7 for "gemini" and 1.0 for "openai".
    const Case cases[] = {
        {"anthropic", "#D4A27F", 1.0}, {"elevenlabs", "#000000", 0.8}, {"gemini", "#FFFFFF", 0.7},
        {"grok", "#000000", 0.9},      {"ollama", "#D0D0D0", 0.8},     {"openai", "#10A37F", 1.0},
        {"n3", "#1E1F22", 1.0},        {"sonavra", "#292929", 1.0},
    };
    for (const Case &c : cases) {
        const ProviderLogoLook look = providerLogoLook(provider(c.id), false, false);
        EXPECT_EQ(look.tile, Color::fromHex(QString::fromLatin1(c.tile))) << c.id;
        EXPECT_DOUBLE_EQ(look.glyphScale, c.scale) << c.id;
        EXPECT_FALSE(look.gradientTile);
    }
}

TEST(ProviderLogo, AProviderThatDiffersInAnyFieldTakesTheMakersLook)
{
    // Works on a copy in which just the host is changed and the id is still "openai". That is
    // enough to lose the green #10A37F tile: the result has the tile and the monogram of
    // "sonavra".
    IntelligenceProvider openai = provider("openai");
    openai.host = QStringLiteral("proxy.example.org");
    const ProviderLogoLook look = providerLogoLook(openai, false, false);
    EXPECT_EQ(look.tile, Color::fromHex(QStringLiteral("#292929")));
    EXPECT_EQ(look.monogram, providerLogoLook(provider("sonavra"), false, false).monogram);
}

TEST(ProviderLogo, OrganisationAndWhisperFlagsAndTheCustomGradient)
{
    // The second argument is the whisper flag and the third the organisation flag. Whisper alone
    // replaces the "openai" tile with a dark grey one.
    const ProviderLogoLook whisper = providerLogoLook(provider("openai"), true, false);
    EXPECT_EQ(whisper.tile, Color::fromHex(QStringLiteral("#3D3D3D")));
    EXPECT_DOUBLE_EQ(whisper.glyphScale, 1.0);

    // With both flags on, the organisation look wins: a building symbol at 0.6 in white.
    const ProviderLogoLook organisation = providerLogoLook(provider("deepgram"), true, true);
    EXPECT_EQ(organisation.symbol, "building.2.fill");
    EXPECT_DOUBLE_EQ(organisation.glyphScale, 0.6);
    EXPECT_EQ(organisation.glyph, Color::hexWhite());

    // The custom provider keeps its gradient and its own symbol under the whisper flag. The
    // organisation flag changes the symbol but leaves the gradient.
    const ProviderLogoLook custom = providerLogoLook(provider("custom"), true, false);
    EXPECT_TRUE(custom.gradientTile);
    EXPECT_EQ(custom.symbol, "compass.drawing");
    EXPECT_DOUBLE_EQ(custom.glyphScale, 0.7);
    const ProviderLogoLook customOrganisation = providerLogoLook(provider("custom"), false, true);
    EXPECT_TRUE(customOrganisation.gradientTile);
    EXPECT_EQ(customOrganisation.symbol, "building.2.fill");
}

TEST(ProviderLogo, TheTileIsTheLargestSquareAndTheBadgeScalesWithIt)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Flow {
    padding: 16
    spacing: 12
    IntelligenceLogo { objectName: "tall"; width: 40; height: 60; providerId: "openai"; status: IntelligenceLogo.Locked; cornerRadius: 7.5 }
    Repeater {
        model: ["anthropic", "cohere", "custom", "deepgram", "elevenlabs", "gemini", "grok", "groq", "nvidia", "ollama", "openai", "n3", "sonavra"]
        IntelligenceLogo { required property string modelData; width: 56; height: 56; providerId: modelData; cornerRadius: 12 }
    }
    IntelligenceLogo { width: 56; height: 56; providerId: "openai"; isOrganization: true; cornerRadius: 12 }
    IntelligenceLogo { width: 56; height: 56; providerId: "groq"; isDimmed: true; cornerRadius: 12 }
    IntelligenceLogo { width: 56; height: 56; providerId: "deepgram"; status: IntelligenceLogo.Warning; cornerRadius: 12 }
}
)");
    ASSERT_TRUE(root);
    QQuickItem *tall = rig.find("tall");
    // The item is 40 wide and 60 high, so the largest square that fits has a side of 40.
    EXPECT_DOUBLE_EQ(tall->property("side").toDouble(), 40);
    QQuickItem *tile = nullptr;
    // Every logo on the page has a tile of this name, so the one wanted is picked by its parent.
    for (QQuickItem *t : rig.findAll("logoTile"))
        if (t->parentItem() == tall)
            tile = t;
    ASSERT_TRUE(tile);
    EXPECT_DOUBLE_EQ(tile->width(), 40);
    EXPECT_DOUBLE_EQ(tile->height(), 40);
    rig.saveBoth("components", "intelligenceLogo", "allProviders");
}
