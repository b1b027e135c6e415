// The activity window's look in each state, light and dark, for the gallery.
#include "ActivityPresence.h"
#include "ActivityProgram.h"
#include "support/screens/ScreenRig.h"

#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>

// The QML modules are linked in as static plugins; without these imports the engine could not find
// their types.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_ActivityPlugin)

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using sonavra::activity::ActivityPresence;

namespace {

const QUrl viewUrl("qrc:/Sonavra/Activity/ActivityView.qml");

// One row per state: the name used for the test and the saved image, the value handed to the view,
// and what it should then show. None has no row here.
struct ViewCase
{
    const char *state;
    ActivityPresence::State value;
    const char *text;
    bool stopShown;
};

class ActivityViewStates : public ::testing::TestWithParam<ViewCase>
{};

TEST_P(ActivityViewStates, DrawsTheStateWithItsStopButton)
{
    const ViewCase &c = GetParam();
    ScreenRig rig(QSize(240, 74));
    // The state goes in as an int initial property, so the view is tested without a presence
    // behind it.
    QQuickItem *view = rig.loadUrl(viewUrl, {{"activityState", int(c.value)}});
    ASSERT_NE(view, nullptr);
    rig.settle();
    EXPECT_EQ(rig.find("activityText")->property("text").toString(), QString::fromLatin1(c.text));
    EXPECT_EQ(ScreenRig::isShown(rig.find("stopButton")), c.stopShown);
    EXPECT_TRUE(ScreenRig::isShown(rig.find("activityMark")));
    for (const bool dark : {false, true}) {
        rig.setDark(dark);
        // The view has its own dark property, separate from the rig's scheme. Both must change
        // together, or the saved image would mix the two.
        view->setProperty("dark", dark);
        rig.settle();
        rig.save("activity", "recordingActivity", QString::fromLatin1(c.state));
    }
    rig.setDark(false);
}

// The last argument names the cases by state, "on" and "stale", instead of by index. GoogleTest
// requires such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, ActivityViewStates,
                         ::testing::Values(ViewCase{"on", ActivityPresence::State::On, "On", true},
                                           ViewCase{"stale", ActivityPresence::State::Stale, "Not running", false}),
                         [](const ::testing::TestParamInfo<ViewCase> &info) { return std::string(info.param.state); });

TEST(ActivityView, TheStopButtonAsksToStop)
{
    ScreenRig rig(QSize(240, 74));
    QQuickItem *view = rig.loadUrl(viewUrl, {{"activityState", int(ActivityPresence::State::On)}});
    ASSERT_NE(view, nullptr);
    // The signal is declared in QML and has no C++ member to point to, hence the string form.
    QSignalSpy stop(view, SIGNAL(stopRequested()));
    rig.click("stopButton");
    EXPECT_EQ(stop.count(), 1);
}

TEST(ActivityView, TheAccentFollowsTheScheme)
{
    ScreenRig rig(QSize(240, 74));
    QQuickItem *view = rig.loadUrl(viewUrl, {{"activityState", int(ActivityPresence::State::On)}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("accent").value<QColor>(), QColor("#FF8D28"));
    // The accent has to follow the property on a view that is already loaded, not just at
    // creation.
    view->setProperty("dark", true);
    EXPECT_EQ(view->property("accent").value<QColor>(), QColor("#FF9230"));
}

} // namespace
