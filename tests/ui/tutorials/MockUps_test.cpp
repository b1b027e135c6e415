/*
 * Draws the mock-ups on their own and checks sizes, colours and visible parts for the states they
 * can be put in. A state is a QML snippet with a name: renderStills hands the lambda the scene and
 * that name, from which the expected values are chosen, and renderTimeline does the same for
 * moments of a single snippet. The marker tests build their scenes by hand, once for each
 * appearance, and save the pictures themselves. Where a colour depends on the appearance, the
 * check branches on it, so a changed colour has to be given for both.
 */
#include "support/tutorials/Gallery.h"

#include <QLineF>

#include <gtest/gtest.h>

using namespace sonavra::test;

namespace {

// Passed to TutorialScene as its dark argument: false is light, true is dark.
const bool appearances[] = {false, true};

} // namespace

// The marker item can be found in each step; visibility and scale tell the steps apart, smallest
// at 0.85 while touching and largest at 1.5 when lifting.
TEST(MockTapIndicator, ShowsOnlyWhileTouching)
{
    struct Case
    {
        const char *step;
        bool shown;
        double scale;
    };
    const Case cases[] = {{"Idle", false, 1.25}, {"Touch", true, 0.85}, {"Lift", false, 1.5}};
    for (bool dark : appearances) {
        for (const Case &c : cases) {
            TutorialScene scene(QByteArray("MockTapIndicator { step: MockTapIndicator.") + c.step + " }", {80, 80},
                                dark);
            ASSERT_TRUE(scene.root());
            QQuickItem *marker = scene.find("marker");
            EXPECT_EQ(isShown(marker), c.shown) << c.step;
            EXPECT_NEAR(marker->scale(), c.scale, 1e-6) << c.step;
            // Without a tint: white in dark appearance, the app blue in light.
            EXPECT_EQ(scene.root()->property("markerColor").value<QColor>(),
                      dark ? QColor("#FFFFFF") : QColor("#0088FF"));
            scene.save("tap-indicator", QString(c.step).toLower());
        }
    }
    // Run in dark, where an untinted marker is white, so the red can only come from the tint.
    TutorialScene tinted("MockTapIndicator { step: MockTapIndicator.Touch; tint: \"red\" }", {80, 80}, true);
    EXPECT_EQ(tinted.root()->property("markerColor").value<QColor>(), QColor("red"));
}

TEST(MockTapIndicator, ItsOwnLoopPressesEveryThreeSeconds)
{
    // The owner's step is ignored while the marker animates itself.
    struct Case
    {
        int at;
        bool shown;
        double scale;
        const char *state;
    };
    // 1749 and 1750 pin the touch to the millisecond, and 4750 is 1750 plus the period of 3000. A
    // null state checks the values without saving a picture.
    const Case cases[] = {{0, false, 1.25, nullptr},        {1749, false, 1.25, "loop-idle"},
                          {1750, true, 0.85, "loop-touch"}, {2500, false, 1.5, "loop-lift"},
                          {3250, false, 1.25, nullptr},     {4750, true, 0.85, nullptr}};
    for (bool dark : appearances) {
        TutorialScene scene("MockTapIndicator { step: MockTapIndicator.Touch; isAnimating: true }", {80, 80}, dark);
        QQuickItem *marker = scene.find("marker");
        int now = 0;
        for (const Case &c : cases) {
            // Times in the table are absolute but advance takes a difference: from 1750 to 2500 it
            // moves 750. The rows must therefore stay in rising order.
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
}

namespace {

// A missing item gives -1, so the comparison fails with a message instead of reading through a
// null pointer.
double num(QQuickItem *item, const char *property)
{
    return item ? item->property(property).toDouble() : -1;
}

bool shown(TutorialScene &scene, const char *name)
{
    return isShown(scene.find(name));
}

} // namespace

// The smaller of the two possible scales wins. 337 by 695 draws at 1; at twice the width the
// height still allows only 1, so the frame stays 337 wide and isn't stretched.
TEST(MockPhoneChassis, ScalesUniformlyFromTheTopLeft)
{
    renderStills("phone-chassis", {337, 695}, {{"default", "MockPhoneChassis {}"}},
                 [](TutorialScene &scene, const char *) {
                     // The item starts half a stroke to the left of the line's centre, so its x at
                     // scale 1 is 5.073 - 2.304 = 2.769.
                     QQuickItem *outline = scene.find("chassisOutline");
                     ASSERT_TRUE(outline);
                     // The stroke is centred on the outline, 5.073 units in from the left at scale 1.
                     EXPECT_NEAR(outline->x() + 4.608 / 2, 5.073, 1e-6);
                     EXPECT_EQ(scene.findAll("chassisButton").size(), 4);
                     const QColor expected = scene.dark() ? QColor("#FFFFFF") : QColor::fromRgbF(0.78f, 0.78f, 0.78f);
                     EXPECT_EQ(outline->property("strokeColor").value<QColor>().rgb(), expected.rgb());
                 });
    // A frame twice as wide draws at the height-limited scale, at the ratio, centred.
    TutorialScene wide("MockPhoneChassis {}", {674, 695});
    QQuickItem *frame = wide.find("chassisFrame");
    EXPECT_NEAR(frame->width(), 337, 1e-6);
    EXPECT_NEAR(num(frame, "designScale"), 1.0, 1e-9);
}

TEST(MockPhoneScreen, ShowsTheCapsuleOnlyWhenAsked)
{
    renderStills("phone-screen", {300, 400},
                 {{"capsule", "MockPhoneScreen { showsCapsule: true; surfaceOpacity: 0.1 }"},
                  {"plain", "MockPhoneScreen { showsCapsule: false; surfaceOpacity: 0.1 }"}},
                 [](TutorialScene &scene, const char *state) {
                     EXPECT_EQ(shown(scene, "screenCapsule"), QByteArray(state) == "capsule");
                     const QColor surface = scene.root()->property("surfaceColor").value<QColor>();
                     if (scene.dark()) {
                         EXPECT_NEAR(surface.alphaF(), 0.1, 0.01);
                     } else {
                         EXPECT_EQ(surface.rgba(), QColor("#F2F2F7").rgba()); // opaque; the opacity has no effect
                     }
                 });
}

TEST(MockDynamicIsland, EachLookHasItsSizeAndParts)
{
    // One row for each look. state is both the name of the still and the key by which the callback
    // finds its row again, so the names must differ.
    struct Look
    {
        const char *state;
        const char *qml;
        double width;
        double height;
        bool triangle;
        bool dot;
        bool power;
    };
    // Only the expanded rows set availableWidth: 400 less 32 gives 368, while 150 would give 118
    // and is held at 146, the compact width.
    const Look looks[] = {
        {"compact", "state: MockDynamicIsland.Compact; triangle: true; recordingDot: true", 146, 38, true, true, false},
        {"compact-empty", "state: MockDynamicIsland.Compact", 146, 38, false, false, false},
        {"expanded", "state: MockDynamicIsland.Expanded; availableWidth: 400", 368, 68, true, false, true},
        {"expanded-narrow", "state: MockDynamicIsland.Expanded; availableWidth: 150", 146, 68, true, false, true},
        {"expanded-pressed",
         "state: MockDynamicIsland.Expanded; availableWidth: 400; powerPressed: true; tapStep: MockTapIndicator.Touch",
         368, 68, true, false, true},
        {"blank", "state: MockDynamicIsland.Blank", 110, 34, false, false, false},
    };
    QList<Still> stills;
    for (const Look &l : looks)
        // On the phone screen it is drawn over, so the black capsule shows in the dark scheme too.
        stills.append(
            {l.state,
             QByteArray("MockPhoneScreen { MockDynamicIsland { objectName: \"island\"; anchors.centerIn: parent; ")
                 + l.qml + " } }"});
    renderStills("dynamic-island", {420, 100}, stills, [&](TutorialScene &scene, const char *state) {
        for (const Look &l : looks) {
            if (QByteArray(l.state) != state)
                continue;
            QQuickItem *island = scene.find("island");
            EXPECT_DOUBLE_EQ(island->width(), l.width);
            EXPECT_DOUBLE_EQ(island->height(), l.height);
            EXPECT_EQ(shown(scene, "islandTriangle"), l.triangle);
            EXPECT_EQ(shown(scene, "recordingDot"), l.dot);
            EXPECT_EQ(shown(scene, "powerButton"), l.power);
            EXPECT_EQ(shown(scene, "islandOn"), l.power);
            // The button is looked up for every look, so it has to exist even where it isn't
            // shown. A press shrinks it to 0.82.
            EXPECT_NEAR(scene.find("powerButton")->scale(), QByteArray(state) == "expanded-pressed" ? 0.82 : 1.0, 1e-6);
        }
    });
}

TEST(MockPhoneDiagram, FlagsSwitchOnTheirParts)
{
    // The arrow and the button stand outside the screen's left edge: the picture leaves room there.
    const QByteArray base =
        "Item { MockPhoneDiagram { x: 60; width: 300; height: 420; text: \"The quick brown fox jumped...\"; ";
    renderStills("phone-diagram", {360, 420},
                 {{"rest", base + "} }"},
                  {"pressed", base + "buttonIsPressed: true } }"},
                  {"recording", base + "triangleIsDisplayed: true; recordingIndicatorIsDisplayed: true } }"},
                  {"dot-only", base + "recordingIndicatorIsDisplayed: true } }"},
                  {"copied",
                   base + "triangleIsDisplayed: true; recordingIndicatorIsDisplayed: true; copyIsDisplayed: true } }"}},
                 [](TutorialScene &scene, const char *state) {
                     const QByteArray s(state);
                     QQuickItem *island = scene.find("diagramIsland");
                     // The recording dot alone is enough to turn the blank island compact, as
                     // dot-only shows, while the triangle needs its own flag. Pressing the button
                     // leaves the island blank.
                     EXPECT_EQ(island->property("state").toInt(),
                               s == "rest" || s == "pressed" ? 2 /* Blank */ : 0 /* Compact */);
                     EXPECT_EQ(shown(scene, "copyNotice"), s == "copied");
                     EXPECT_EQ(shown(scene, "islandTriangle"), s == "recording" || s == "copied");
                     QQuickItem *button = scene.find("sideButton");
                     // A press is drawn as the side button getting thinner. Its x is then taken in
                     // scene coordinates, because its place within the diagram wouldn't show
                     // whether the picture cuts it off.
                     EXPECT_DOUBLE_EQ(button->width(), s == "pressed" ? 3 : 4);
                     EXPECT_GE(button->mapToScene({0, 0}).x(), 0) << "the button lies in the picture";
                 });
}

// The highlight goes to the first label alone. The divider and the more button don't depend on the
// items and are there even for an empty list.
TEST(MockPasteContextMenu, HighlightsOnlyTheFirstItem)
{
    const QByteArray items = "items: [\"Paste\", \"Delete\", \"Select\", \"Select All\"]";
    renderStills("paste-menu", {360, 60},
                 {{"plain", "MockPasteContextMenu { " + items + " }"},
                  {"highlighted",
                   "MockPasteContextMenu { pasteIsHighlighted: true; tapStep: MockTapIndicator.Touch; " + items + " }"},
                  {"one-item", "MockPasteContextMenu { items: [\"Paste\"] }"},
                  {"empty", "MockPasteContextMenu { items: [] }"}},
                 [](TutorialScene &scene, const char *state) {
                     const QByteArray s(state);
                     const QList<QQuickItem *> labels = scene.findAll("menuItem");
                     EXPECT_EQ(labels.size(), s == "empty" ? 0 : s == "one-item" ? 1 : 4);
                     const QColor secondary = scene.dark() ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
                     for (int i = 0; i < labels.size(); ++i) {
                         const bool lit = s == "highlighted" && i == 0;
                         EXPECT_NEAR(labels[i]->scale(), lit ? 1.08 : 1.0, 1e-6);
                         // The lit label is checked for its scale only; the others must also keep
                         // the secondary colour, whose alpha of 153 is 0.6 of 255.
                         if (!lit) {
                             EXPECT_EQ(labels[i]->property("color").value<QColor>().rgba(), secondary.rgba());
                         }
                     }
                     EXPECT_TRUE(shown(scene, "chevronDivider"));
                     EXPECT_TRUE(shown(scene, "moreButton"));
                     // The && keeps the marker from being looked up when its holder isn't shown. A
                     // holder in view with a faded marker still counts as not highlighted.
                     EXPECT_EQ(shown(scene, "pasteTap")
                                   && scene.find("pasteTap")->findChild<QQuickItem *>("marker")->opacity() > 0,
                               s == "highlighted");
                 });
}

TEST(MockShortcutTile, ScalesToItsWidth)
{
    renderStills("shortcut-tile", {360, 220}, {{"double", "MockShortcutTile {}"}},
                 [](TutorialScene &scene, const char *) {
                     EXPECT_NEAR(scene.find("tileDesign")->scale(), 2.0, 1e-9);
                     // The dots are part of the text itself, so the check doesn't depend on the
                     // layout cutting it short.
                     EXPECT_EQ(scene.find("tileTitle")->property("text").toString(), "Toggle Sonavra Di...");
                 });
}

TEST(MockCursor, IsAThinBlueBar)
{
    renderStills("cursor", {20, 40}, {{"default", "Item { MockCursor { objectName: \"c\" } }"}},
                 [](TutorialScene &scene, const char *) {
                     QQuickItem *c = scene.find("c");
                     EXPECT_EQ(c->width(), 3);
                     EXPECT_EQ(c->height(), 24);
                     EXPECT_EQ(c->property("color").value<QColor>(),
                               scene.dark() ? QColor("#007AFF") : QColor("#0088FF"));
                 });
}

TEST(MockAudioWave, BarsStandOnTheBottomAndSwayOnTheClock)
{
    // (i * 7) % 10 runs through 0 to 9, so the bases lie between 0.75 and 0.885; bar 1 gets 0.75 +
    // 0.15 * 0.7 = 0.855. With a wobble of 0.022 they stay between 0.728 and 0.907, inside the
    // clamp, so no bar is held still by it.
    const QByteArray qml = "MockAudioWave { barCount: 40; barWidth: 4.5; barColor: \"white\"; barOpacity: 0.25;"
                           " wobbleAmplitude: 0.022; wobbleSpeed: 0.605;"
                           " baseHeights: Array.from({length: 40}, (v, i) => 0.75 + 0.15 * ((i * 7) % 10) / 10) }";
    // Kept outside the lambda because the heights seen at start must last until the later call.
    // They are written anew at each start, so another run of the timeline compares with its own.
    QList<double> first;
    renderTimeline("audio-wave", {360, 160}, qml, {{"start", 0}, {"later", 1000}},
                   [&](TutorialScene &scene, const char *state) {
                       const QList<QQuickItem *> bars = scene.findAll("waveBar");
                       ASSERT_EQ(bars.size(), 40);
                       QList<double> heights;
                       for (QQuickItem *bar : bars) {
                           // Of a height of 160, the clamp of 0.7 to 0.95 allows 112 to 152. The
                           // foot of the bar must stay at 160 while its top moves.
                           EXPECT_GE(bar->height(), 0.7 * 160 - 1e-6);
                           EXPECT_LE(bar->height(), 0.95 * 160 + 1e-6);
                           EXPECT_NEAR(bar->y() + bar->height(), 160, 1e-6);
                           heights.append(bar->height());
                       }
                       if (QByteArray(state) == "start")
                           first = heights;
                       else
                           EXPECT_NE(heights, first);
                   });
    // Fewer base heights than bars: the rest repeat the last one instead of reading past the end.
    TutorialScene short_("MockAudioWave { barCount: 5; baseHeights: [0.8, 0.9] }", {100, 100});
    const QList<QQuickItem *> bars = short_.findAll("waveBar");
    ASSERT_EQ(bars.size(), 5);
    // Bar 4 is past the two bases and takes the last one: 0.9 of 100 is 90.
    EXPECT_NEAR(bars[4]->height(), 90, 1e-6);
}

TEST(SymbolGlyph, EverySystemSymbolOfTheIllustrationsDrawsAShapeNotADisc)
{
    // Full-colour theme badges tint to a solid disc; a symbol's drawing leaves the background
    // showing somewhere inside its middle.
    const char *const names[] = {"moon.fill",
                                 "accessibility",
                                 "dot.radiowaves.left.and.right",
                                 "waveform.mid",
                                 "arrow.right",
                                 "ellipsis.circle.fill",
                                 "camera.fill",
                                 "wifi",
                                 "airplane",
                                 "gearshape.fill",
                                 "battery.100percent"};
    for (const char *name : names) {
        TutorialScene scene(
            QByteArray("SymbolGlyph { width: 44; height: 44; color: \"black\"; name: \"") + name + "\" }", {44, 44});
        ASSERT_TRUE(scene.root()) << name;
        EXPECT_TRUE(scene.root()->property("found").toBool()) << name;
        const QImage picture = scene.rig().grab().convertToFormat(QImage::Format_ARGB32);
        const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
        // Only a circle round the centre is looked at, 13.2 pixels in radius for a picture 44
        // wide. The corners are left out because they would show background even round a solid
        // disc, and the check would then pass for a disc too.
        const qreal radius = picture.width() * 0.3;
        bool ink = false;
        bool clear = false;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius)
                    continue;
                // Below 64 counts as ink and above 200 as background; greys between, such as
                // smoothed edges, count as neither. The symbol is drawn in black, so the scene
                // behind it has to be light.
                const int grey = qGray(picture.pixel(x, y));
                ink = ink || grey < 64;
                clear = clear || grey > 200;
            }
        }
        // Both are needed: ink without background means a filled disc, and no ink means nothing
        // was drawn there.
        EXPECT_TRUE(ink && clear) << name << " draws " << (ink ? "a solid disc" : "nothing") << " in its middle";
    }
}
