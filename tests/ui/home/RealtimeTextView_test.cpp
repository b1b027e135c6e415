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
    QMetaObject::invokeMethod(animator, "update", Q_ARG(QString, "So the <b>plan</b> for Friday & the"), Q_ARG(bool, true));
    view->setProperty("audioLevel", 0.4);
    rig.settle();
    const QString live = text->property("text").toString();
    EXPECT_TRUE(live.contains(">&lt;</span>"));
    EXPECT_TRUE(live.contains(">&amp;</span>"));
    EXPECT_FALSE(live.contains("<b>"));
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
