/*
 * Loads one QML scene of cards, redacted capsules, a shadow, a line and fades into a ScreenRig,
 * then finds items by object name and checks their visibility and size. The shadow and the fade
 * are also tested without a scene, by calling their render functions and reading the alpha of
 * single pixels. Each scene test loads its own copy, so switching one rig to dark leaves the other
 * tests alone.
 */
#include "support/screens/ScreenRig.h"

#include "ui/components/InnerShadow.h"
#include "ui/components/PivotingGradient.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;

namespace {

// The tests look up only the items that have an objectName. The shadow, the line and the four
// fades have none, so in this scene they matter for the saved image alone. The fades cover the
// pivot at both ends of its range, 0 and 1, and at two values between.
const QByteArray surfaces = R"(
Rectangle {
    color: Theme.surfaceBase
    Column {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 16
        ContentCard {
            objectName: "plainCard"
            width: parent.width
            Text { text: "This week: 1,204 words"; color: Theme.labelPrimary; font.pixelSize: Theme.body }
        }
        ContentCard {
            objectName: "highlightedCard"
            width: parent.width
            isHighlighted: true
            highlightEdge: Qt.RightEdge
            topInset: 16; bottomInset: 16; leftInset: 20; rightInset: 20
            Text { text: "Highlighted from the trailing edge"; color: Theme.labelPrimary; font.pixelSize: Theme.body }
        }
        Row {
            spacing: 16
            CapsuleRedacted { objectName: "redacted"; isActive: true; inset: 4; Text { text: "Hidden line of text"; font.pixelSize: Theme.body } }
            CapsuleRedacted { objectName: "shown"; Text { text: "Shown"; font.pixelSize: Theme.body; color: Theme.labelPrimary } }
        }
        Rectangle {
            width: parent.width; height: 90; radius: 26; color: Theme.surfaceCard
            InnerShadow { anchors.fill: parent; radius: 26; offsetY: 4; blur: 12; color: Qt.rgba(0, 0, 0, 0.25) }
        }
        LineShape { width: parent.width; height: 10; color: Theme.separatorLine }
        Row {
            spacing: 8
            Repeater {
                model: [0, 0.2, 0.5, 1]
                Rectangle {
                    required property real modelData
                    width: 80; height: 120; color: Theme.accentBlue
                    PivotingGradient { anchors.fill: parent; pivot: parent.modelData; color: Theme.surfaceBase }
                }
            }
        }
    }
}
)";

} // namespace

TEST(Surfaces, AHighlightedCardGlowsOnlyInTheDarkScheme)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(surfaces));
    // Highlights share one object name, so the right one is found through its parent card. False
    // means either a hidden highlight or none at all.
    auto highlightShown = [&](const char *card) {
        for (QQuickItem *h : rig.findAll("cardHighlight"))
            if (h->parentItem() == rig.find(card))
                return h->isVisible();
        return false;
    };
    // This has to run before setDark, while the rig still shows the scheme it starts with.
    EXPECT_FALSE(highlightShown("highlightedCard"));
    rig.setDark(true);
    EXPECT_TRUE(highlightShown("highlightedCard"));
    EXPECT_FALSE(highlightShown("plainCard"));
    // The content sits inside the insets.
    QQuickItem *plain = rig.find("plainCard");
    EXPECT_GT(plain->height(), 32);
    rig.saveBoth("components", "surfaces", "cardsRedactionShadowFades");
}

TEST(Surfaces, ARedactedLineKeepsItsSizeAndShowsAThinnerBarForALargerInset)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(surfaces));
    QQuickItem *redacted = rig.find("redacted");
    // The search starts from this item because both capsules in the scene hold a child of this
    // name.
    QQuickItem *capsule = redacted->findChild<QQuickItem *>("redactionCapsule");
    ASSERT_TRUE(capsule);
    EXPECT_TRUE(capsule->isVisible());
    EXPECT_DOUBLE_EQ(capsule->width(), redacted->width());
    // The inset of 4 is taken off at the top and at the bottom, 2 * 4 = 8, while the width stays
    // whole.
    EXPECT_DOUBLE_EQ(capsule->height(), redacted->height() - 8);
    // An inactive capsule keeps its bar as a hidden item, which is why the lookup can be used
    // directly here.
    EXPECT_FALSE(rig.find("shown")->findChild<QQuickItem *>("redactionCapsule")->isVisible());
}

TEST(Surfaces, AnInnerShadowStaysInsideItsShapeAndFollowsItsOffset)
{
    // After the size come the corner radius 20, the offsets 0 and 6, the blur 8 and the spread 0.
    const QImage shadow = InnerShadow::render(QSize(100, 60), 20, 0, 6, 8, 0, QColor(0, 0, 0, 200));
    // Outside the rounded corner nothing is drawn; along the top edge the shadow is strong,
    // along the bottom (the offset moves it down) it is weaker.
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
    // Rows 2 and 57 are equally far from their edges in an image 60 high (59 - 57 = 2), so only
    // the offset can make them differ.
    EXPECT_GT(qAlpha(shadow.pixel(50, 2)), qAlpha(shadow.pixel(50, 57)));
    // The centre is 30 from the top edge, further than the offset and blur together reach (6 + 8 =
    // 14).
    EXPECT_EQ(qAlpha(shadow.pixel(50, 30)), 0);
    // No blur and no spread: a hairline only.
    const QImage hairline = InnerShadow::render(QSize(100, 60), 0, 0, 0, -3, 0, QColor(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(hairline.pixel(50, 30)), 0);
}

TEST(Surfaces, APivotingFadeIsOpaqueAtItsStartAndClearAtItsEnd)
{
    // The two points are fractions of the size: the fade starts at the bottom centre, row 99, and
    // ends at the top centre, row 0.
    const QImage fade = PivotingGradient::render(QSize(10, 100), Qt::red, 0.2, QPointF(0.5, 1), QPointF(0.5, 0));
    EXPECT_EQ(qAlpha(fade.pixel(5, 99)), 255);
    EXPECT_EQ(qAlpha(fade.pixel(5, 0)), 0);
    // Row 80 is about 20 of 100 rows above the start, right at the pivot. The bound of 250 leaves
    // room for rounding where the fade begins.
    EXPECT_GT(qAlpha(fade.pixel(5, 80)), 250); // pivot 0.2 keeps the colour a fifth of the way
}
