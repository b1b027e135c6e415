// The instructions editor over the real mode manager: every change stored at once, a new mode
// added and published by its first change, and Clear behind its confirmation.
#include "ModesScreen.h"

#include "shell/bridge/Portal.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

struct PromptScreen : ModesScreen
{
    Mode voice = make(ModeType::voice);
    Mode custom = make(ModeType::custom, "Pirate");

    PromptScreen() { storeModes({voice, custom}); }
    void open(const Mode &mode, bool sheet = false)
    {
        root = rig.load("ModePromptView { }", {{"mode", QVariant::fromValue(ModeValue(mode))},
                                                {"presentationContext", sheet ? 1 : 0}});
        rig.settle();
    }
    void type(const QString &text)
    {
        QMetaObject::invokeMethod(item("promptEditor"), "textEdited", Q_ARG(QString, text));
        rig.settle();
    }
};

} // namespace

TEST(ModePromptView, EveryChangeIsStoredAtOnceAndWrittenSoonAfter)
{
    PromptScreen p;
    p.custom.prompt.clear();
    p.modes().updateMode(p.custom, 0);
    p.open(p.custom);
    EXPECT_FALSE(p.shown("clearButton"));
    EXPECT_FALSE(p.item("customHeader")->property("plain").toBool());
    p.rig.saveBoth("modelsmodes", "modePromptView", "empty");
    p.type("Talk like a pirate.");
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "Talk like a pirate.");
    EXPECT_TRUE(p.shown("clearButton"));
    p.rig.saveBoth("modelsmodes", "modePromptView", "written");
    const QString file = p.fixture.modesPath() + "/" + p.custom.key + ".json";
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("Talk like a pirate.");
    }, 3000));
}

TEST(ModePromptView, ANewModeIsAddedAndPublishedByItsFirstChange)
{
    PromptScreen p;
    const Mode fresh = p.make(ModeType::custom, "Haiku");
    p.open(fresh, true);
    EXPECT_TRUE(p.item("customHeader")->property("plain").toBool());
    p.type("Answer in a haiku.");
    ASSERT_TRUE(p.stored(fresh.key));
    Portal portal(Portal::Source::keyboard, p.fixture.dirs().container() + "/appState.json", nullptr);
    QStringList published;
    for (const PortalMode &mode : portal.read().modes)
        published << mode.key;
    EXPECT_TRUE(published.contains(fresh.key));
}

TEST(ModePromptView, ClearAsksFirstAndBackKeepsTheText)
{
    PromptScreen p;
    p.custom.prompt = QStringLiteral("Keep me.");
    p.modes().updateMode(p.custom, 0);
    p.open(p.custom);
    p.rig.click("clearButton");
    ASSERT_TRUE(p.shown("clearModal"));
    p.rig.saveBoth("modelsmodes", "modePromptView", "clearConfirmation");
    p.rig.click("clearBackButton");
    EXPECT_FALSE(p.shown("clearModal"));
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "Keep me.");

    p.rig.click("clearButton");
    p.rig.click("confirmClearButton");
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "");
    EXPECT_FALSE(p.shown("clearButton"));
}
