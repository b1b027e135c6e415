// The mode editor's sheet: its router pushes a route once, stores an equal path silently, and
// its stack opens the editor's destinations inside the sheet in their plain form.
#include "ModesScreen.h"

#include "ui/modelsmodes/ModeSheetRouter.h"

#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(ModeSheetRouter, PushesARouteOnceAndStoresAnEqualPathSilently)
{
    ModeSheetRouter router;
    QSignalSpy changed(&router, &ModeSheetRouter::pathChanged);
    const Mode mode = Mode::defaultVoiceMode();
    router.navigate(Route::modelLibrary(ModelType::voice, mode));
    router.navigate(Route::modelLibrary(ModelType::voice, mode));
    EXPECT_EQ(router.path().size(), 1);
    router.navigate(Route::modeLanguage(mode));
    router.navigate(Route::modelLibrary(ModelType::voice, mode));
    EXPECT_EQ(router.path().size(), 3);
    EXPECT_EQ(changed.count(), 3);
    router.setPath(router.path());
    EXPECT_EQ(changed.count(), 3);
    router.truncate(1);
    EXPECT_EQ(router.path().size(), 1);
    EXPECT_EQ(changed.count(), 4);
}

TEST(ModeSheet, TheEditorsRowsOpenTheirScreensInsideTheSheet)
{
    ModesScreen s;
    Mode custom = s.make(ModeType::custom, "Pirate");
    custom.prompt = QStringLiteral("Arr.");
    s.storeModes({s.make(ModeType::voice), custom});
    s.root = s.rig.load("ModeSheet { }", {{"mode", QVariant::fromValue(ModeValue(custom))}});
    s.rig.settle();
    ASSERT_TRUE(s.shown("modeView"));
    s.rig.saveBoth("modelsmodes", "modeSheet", "editor");

    s.rig.click("instructionsRow");
    ASSERT_TRUE(s.shown("modePromptView"));
    EXPECT_TRUE(s.rig.findVisible("customHeader").last()->property("plain").toBool());
    EXPECT_TRUE(s.routes().path().isEmpty()); // the main stack is left alone
    // The picture once the push has come to rest.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            s.rig.settle();
            return !s.root->property("busy").toBool();
        },
        30000));
    s.rig.saveBoth("modelsmodes", "modeSheet", "instructions");

    auto *router = s.root->property("router").value<ModeSheetRouter *>();
    ASSERT_TRUE(router);
    router->navigate(Route::stats()); // not a sheet destination
    s.rig.settle();
    EXPECT_TRUE(s.shown("emptySheetPage"));
    router->truncate(0);
    s.rig.settle();
    EXPECT_TRUE(s.shown("modeView"));

    QSignalSpy closed(s.root, SIGNAL(closed()));
    s.rig.click("leaveButton");
    EXPECT_EQ(closed.count(), 1);
}
