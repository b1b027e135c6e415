// The live transcript view over the reveal animator: the waiting bar, live text with its level
// cursor, the shimmer while the text is finalised, and the final text.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include <QTest>

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

const QByteArray kView = R"(
Item {
    property alias view: view
    property alias animator: animator
    RealtimeTextAnimator { id: animator }
    Rectangle { anchors.fill: parent; color: Theme.surfaceBase }
    RealtimeTextView {
        id: view
        objectName: "view"
        x: 16; y: 80; width: parent.width - 32
        htmlBody: animator.htmlBody
    }
}
)";

} // namespace

TEST(RealtimeTextView, EachStateOfTheLiveTranscript)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.Home");
    QQuickItem *root = rig.load(kView);
    ASSERT_TRUE(root);
    QObject *animator = root->property("animator").value<QObject *>();
    QObject *view = root->property("view").value<QObject *>();
    QObject *text = rig.find("realtimeText");
    ASSERT_TRUE(animator && view && text);
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("▏")));
    rig.saveBoth("home", "liveTranscript", "waiting");

    // Text from a cloud service shows as text, never as markup.
    QMetaObject::invokeMethod(animator, "update", Q_ARG(QString, "So the <b>plan</b> for Friday & the"),
                              Q_ARG(bool, true));
    view->setProperty("audioLevel", 0.4);
    rig.settle();
    const QString live = text->property("text").toString();
    EXPECT_TRUE(live.contains(">&lt;</span>"));
    EXPECT_TRUE(live.contains(">&amp;</span>"));
    EXPECT_FALSE(live.contains("<b>"));
    // The level cursor is three 2-pixel bars drawn after the text, on its last line.
    const QList<QQuickItem *> bars = rig.findVisible("cursorBar");
    ASSERT_EQ(bars.size(), 3);
    for (QQuickItem *bar : bars) {
        EXPECT_DOUBLE_EQ(bar->width(), 2.0);
        EXPECT_GE(bar->height(), 3.0);
        EXPECT_LE(bar->height(), 14.0);
    }
    QQuickItem *cursor = rig.find("waveformCursor");
    EXPECT_GT(cursor->x(), 6.0) << "after the text, not at the line's start";
    EXPECT_LT(cursor->mapToItem(qobject_cast<QQuickItem *>(text), QPointF(0, 0)).y(),
              qobject_cast<QQuickItem *>(text)->height());
    rig.saveBoth("home", "liveTranscript", "live");

    view->setProperty("isShimmering", true);
    rig.settle();
    rig.saveBoth("home", "liveTranscript", "shimmering");

    view->setProperty("isShimmering", false);
    view->setProperty("isFinalized", true);
    QMetaObject::invokeMethod(animator, "update", Q_ARG(QString, "So the plan for Friday is set."), Q_ARG(bool, false));
    rig.settle();
    EXPECT_TRUE(text->property("text").toString().contains("Friday is set."));
    rig.saveBoth("home", "liveTranscript", "finalized");
}
