#include "support/ManualClock.h"
#include "support/screens/ScreenRig.h"
#include "support/state/StateFixture.h"

#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "ui/tutorials/StepPlayer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

using onboarding::ActionButtonPage;
using onboarding::ControlCenterPage;
using onboarding::FlowKind;

// Installs the stepped clock before any player is made, and takes it away afterwards.
struct SteppedClock
{
    SteppedClock() { StepPlayer::setClock(&clock); }
    ~SteppedClock() { StepPlayer::setClock(nullptr); }
    sonavra::test::ManualClock clock;
};

struct Screen
{
    // savedPage: what an earlier run stored as the page last reached (none when negative).
    explicit Screen(FlowKind kind = FlowKind::controlCenter, int savedPage = -1)
    {
        if (kind == FlowKind::actionButton)
            fixture.onboardingManager().setFlow(OnboardingFlow::actionButton(ActionButtonPage::welcome));
        if (savedPage >= 0)
            fixture.defaults().setValue(OnboardingManager::savedPageKey, savedPage);
        rig.addImport("Sonavra.Onboarding");
        root = rig.load("OnboardingView { }");
    }

    int page() { return fixture.onboardingManager().flow().page; }

    // The page's forward button, whichever page shows.
    QQuickItem *button()
    {
        for (QQuickItem *item : rig.findAll("unibutton"))
            if (ScreenRig::isShown(item))
                return item;
        return nullptr;
    }

    QString buttonText()
    {
        QQuickItem *item = button();
        return item ? item->property("text").toString() : QString();
    }

    // Presses the page's button; a gated one is first let run out by its own clock.
    void next()
    {
        QQuickItem *item = button();
        for (int i = 0; !(item && item->isEnabled()) && i < 40; ++i) {
            advance(500);
            item = button();
        }
        ASSERT_TRUE(item && item->isEnabled()) << "no open button on page " << page();
        rig.click(item);
        rig.settle();
    }

    // Moves the players' time on (gates, reveals, card loops).
    void advance(int ms)
    {
        stepped.clock.advance(std::chrono::milliseconds(ms));
        rig.settle();
    }

    SteppedClock stepped;
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;
};

QStringList storedModeNames(const QString &folder)
{
    ModeManager reopened(nullptr, folder, nullptr, 0);
    QStringList names;
    for (const Mode &mode : QCoro::waitFor(reopened.loadModesFromDisk()))
        names << mode.name;
    names.sort(); // the order lives in the settings, not in the files
    return names;
}

} // namespace

TEST(OnboardingView, TheWelcomePageShowsWithoutHeaderAndStartMovesOn)
{
    Screen screen;
    ASSERT_TRUE(screen.root);
    EXPECT_EQ(screen.rig.find("welcomeTitle")->property("text"), "Let's set up Sonavra");
    EXPECT_FALSE(ScreenRig::isShown(screen.rig.find("onboardingHeader")));
    screen.rig.saveBoth("onboarding", "welcome", "start");
    EXPECT_EQ(screen.buttonText(), "Start");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::selectUsecase));
    EXPECT_TRUE(ScreenRig::isShown(screen.rig.find("onboardingHeader")));
    EXPECT_FALSE(ScreenRig::isShown(screen.rig.find("skipButton"))) << "the use cases cannot be skipped";
}

TEST(OnboardingView, SkipLandsOnTheNextSectionAndBackReturnsToTheLastPageBeforeIt)
{
    struct Case { int from; bool skipShown; int after; };
    const Case cases[] = {
        {int(ControlCenterPage::intro), true, int(ControlCenterPage::introKeyboard)},
        {int(ControlCenterPage::shortcutAdd), true, int(ControlCenterPage::introKeyboard)},
        {int(ControlCenterPage::enableKeyboard), true, int(ControlCenterPage::almostThere)},
        {int(ControlCenterPage::enableMicrophone), false, int(ControlCenterPage::enableMicrophone)},
        {int(ControlCenterPage::learn), false, int(ControlCenterPage::learn)},
    };
    for (const Case &c : cases) {
        Screen screen;
        screen.fixture.onboardingManager().setFlow({FlowKind::controlCenter, c.from});
        screen.rig.settle();
        QQuickItem *skip = screen.rig.find("skipButton");
        ASSERT_TRUE(skip);
        EXPECT_EQ(ScreenRig::isShown(skip), c.skipShown) << c.from;
        if (c.skipShown)
            screen.rig.click(skip);
        screen.rig.settle();
        EXPECT_EQ(screen.page(), c.after) << c.from;
    }

    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::shortcutAdd));
    screen.rig.settle();
    screen.rig.click("skipButton");
    screen.rig.settle();
    screen.rig.click("backButton");
    screen.rig.settle();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutSelectToggle));
}

TEST(OnboardingView, TheHostReopensOnTheSavedPageWithItsSectionProgress)
{
    struct Case { FlowKind kind; int saved; int page; int section; double subprogress; };
    const Case cases[] = {
        {FlowKind::controlCenter, int(ControlCenterPage::enableKeyboard), int(ControlCenterPage::enableKeyboard), 3, 1.0},
        {FlowKind::actionButton, int(ActionButtonPage::enableKeyboard), int(ActionButtonPage::enableKeyboard), 3, 1.0},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutEdit), int(ControlCenterPage::shortcutEdit), 2, 2.0 / 6},
        {FlowKind::actionButton, int(ActionButtonPage::shortcutSystemSettings), int(ActionButtonPage::shortcutSystemSettings), 2, 0.5},
        {FlowKind::controlCenter, int(ControlCenterPage::enableMicrophone), int(ControlCenterPage::enableMicrophone), 1, -1},
        // Written by the longer flow, beyond the shorter one: back to the start.
        {FlowKind::actionButton, int(ControlCenterPage::learnLiveActivity), 0, -1, -1},
    };
    for (const Case &c : cases) {
        Screen screen(c.kind, c.saved);
        ASSERT_TRUE(screen.root);
        EXPECT_EQ(screen.page(), c.page) << c.saved;
        QQuickItem *bar = screen.rig.find("progressBar");
        ASSERT_TRUE(bar);
        EXPECT_EQ(ScreenRig::isShown(bar), c.page != 0) << c.saved;
        if (c.page == 0)
            continue;
        EXPECT_EQ(bar->property("total").toInt(), 5) << "both flows count five sections";
        EXPECT_EQ(bar->property("current").toInt(), c.section) << c.saved;
        EXPECT_NEAR(bar->property("subprogress").toDouble(), c.subprogress, 1e-9) << c.saved;
    }
}

TEST(OnboardingView, TheChosenUseCasesBecomeStarterModesOnceEvenAfterGoingBack)
{
    struct Case { QList<int> cards; QStringList modes; };
    const Case cases[] = {
        {{1, 3}, {"Message", "Note"}},
        {{0, 2}, {"Voice", "Mail"}},
        {{0}, {"Voice"}},
    };
    for (const Case &c : cases) {
        Screen screen;
        screen.fixture.modeManager().updateMode(Mode::defaultVoiceMode(), 0);
        screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::selectUsecase));
        screen.rig.settle();
        EXPECT_FALSE(screen.button()->isEnabled()) << "nothing chosen yet";
        for (int round = 0; round < 2; ++round) {
            for (int card : c.cards)
                screen.rig.click(QStringLiteral("usecaseCard%1").arg(card));
            screen.rig.settle();
            if (round == 0)
                screen.rig.saveBoth("onboarding", "selectUsecase", "chosen");
            screen.next();
            EXPECT_EQ(screen.page(), int(ControlCenterPage::enableMicrophone));
            screen.rig.click("backButton"); // and choose the same again
            screen.rig.settle();
        }
        QStringList live;
        for (const Mode &mode : screen.fixture.modeManager().modes())
            live << mode.name;
        EXPECT_EQ(live, c.modes);
        EXPECT_EQ(screen.fixture.modeManager().activeMode().name, c.modes.last());
        const QString folder = screen.fixture.modesPath();
        QStringList sorted = c.modes;
        sorted.sort();
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedModeNames(folder) == sorted; }, 5000))
            << "stored: [" << storedModeNames(folder).join(",").toStdString() << "]";
    }
}

TEST(OnboardingView, AGatedButtonUnlocksOnlyAfterItsFullWait)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::intro));
    screen.rig.settle();
    QQuickItem *gate = screen.rig.find("setupButton");
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->property("unlocked").toBool());
    EXPECT_FALSE(ScreenRig::isShown(screen.button())) << "only the locked look shows";
    screen.rig.saveBoth("onboarding", "intro", "locked");

    // Leaving before the wait is over does not unlock the button.
    gate->setVisible(false);
    screen.rig.settle();
    EXPECT_FALSE(gate->property("unlocked").toBool());
    gate->setVisible(true);

    screen.advance(3000);
    EXPECT_FALSE(gate->property("unlocked").toBool()) << "3 s into a 3.75 s gate";
    screen.advance(1000);
    EXPECT_TRUE(gate->property("unlocked").toBool());
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutAdd));
}

TEST(OnboardingView, TheShortcutPageShowsTheExactIntentCommand)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::shortcutAdd));
    screen.rig.settle();
    EXPECT_EQ(screen.rig.find("shortcutCommand")->property("text"), "sonavra-ios --intent toggle-recording");
    EXPECT_EQ(screen.buttonText(), "Copy Command");
    screen.rig.saveBoth("onboarding", "shortcutAdd", "command");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutAdd)) << "copying does not move on";
    EXPECT_EQ(screen.buttonText(), "Next");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutEdit));
}

TEST(OnboardingView, BothFlowsWalkToTheEndAndCompleteOnboarding)
{
    for (FlowKind kind : {FlowKind::controlCenter, FlowKind::actionButton}) {
        Screen screen(kind);
        const QString flowName = kind == FlowKind::controlCenter ? "controlCenter" : "actionButton";
        const int last = onboarding::pageCount(kind) - 1;
        int guard = 0;
        while (!screen.fixture.onboardingManager().hasCompletedOnboarding() && guard++ < 40) {
            const int page = screen.page();
            if (page == 1) {
                screen.rig.click("usecaseCard1");
                screen.rig.settle();
            }
            screen.rig.saveBoth("onboarding", flowName, QStringLiteral("page%1").arg(page));
            screen.next();
            if (::testing::Test::HasFatalFailure())
                return;
            if (page == last)
                break;
        }
        EXPECT_TRUE(screen.fixture.onboardingManager().hasCompletedOnboarding()) << flowName.toStdString();
    }
}
