/*
 * Walks the onboarding view through both flows over real stores and checks pages, captions,
 * progress, gates and keyboard focus. A typical test builds a screen, puts the manager on a page
 * with setFlow, lets the rig settle, then acts on items found by object name and compares the
 * manager's page with what the items show. Players see time pass only through the stepped clock.
 * Since next() itself moves that clock by up to 20 s to open a gate, a locked state has to be
 * checked before it is called.
 */
#include "OnboardingScreen.h"
#include "support/screens/WindowDriver.h"

#include "shell/stores/ModeManager.h"
#include "ui/onboarding/SystemSettings.h"
#include "shell/stores/OnboardingManager.h"
#include "ui/tutorials/StepPlayer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QRectF>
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

using namespace sonavra::test;

// Reads the folder through a second manager, so the result holds only what has reached the disk,
// not what the screen's own manager has in memory. waitFor keeps an event loop running until the
// load is done. The names come back sorted, so a caller has to sort what it compares them with.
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
    // The loop ends on the light appearance, and the logo is looked up again each time after the
    // switch.
    for (bool dark : {true, false}) {
        screen.rig.setDark(dark);
        EXPECT_EQ(ScreenRig::isShown(screen.rig.find("welcomeLogo")), dark) << "the logo shows in dark appearance only";
    }
    screen.rig.saveBoth("onboarding", "welcome", "start");
    EXPECT_EQ(screen.buttonText(), "Start");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::selectUsecase));
    EXPECT_TRUE(ScreenRig::isShown(screen.rig.find("onboardingHeader")));
    EXPECT_FALSE(ScreenRig::isShown(screen.rig.find("skipButton"))) << "the use cases cannot be skipped";
}

TEST(OnboardingView, SkipLandsOnTheNextSectionAndBackReturnsToTheLastPageBeforeIt)
{
    struct Case
    {
        int from;
        bool skipShown;
        int after;
    };
    // Both pages of the shortcut part lead to the same target, which shows that skipping goes by
    // section and not by page. Where the button is hidden, the expected page is the starting one.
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
        // A hidden button is not clicked, so those rows check only that the page stays where it
        // was put.
        if (c.skipShown)
            screen.rig.click(skip);
        screen.rig.settle();
        EXPECT_EQ(screen.page(), c.after) << c.from;
    }

    // Going back after a skip does not return to shortcutAdd, where the skip was pressed, but to
    // shortcutSelectToggle, the last page in front of introKeyboard.
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::shortcutAdd));
    screen.rig.settle();
    screen.rig.click("skipButton");
    screen.rig.settle();
    screen.rig.click("backButton");
    screen.rig.settle();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutSelectToggle));
}

TEST(OnboardingView, KeySoundsAreSwitchedOffEachTimeTheHostShows)
{
    // Building the screen already loads the view, and nothing else touches the setting before the
    // first check, so the false found there comes from the view appearing.
    Screen screen;
    ASSERT_TRUE(screen.root);
    QSettings &suite = screen.fixture.sharedDefaults();
    EXPECT_EQ(suite.value("keyboardkit.audioFeedback"), QVariant(false));
    // Switched on again in the keyboard settings, then onboarding shows once more.
    suite.setValue("keyboardkit.audioFeedback", true);
    ASSERT_TRUE(screen.rig.load("OnboardingView { }"));
    EXPECT_EQ(suite.value("keyboardkit.audioFeedback"), QVariant(false));
    QSettings reread(suite.fileName(), suite.format());
    EXPECT_EQ(reread.value("keyboardkit.audioFeedback"), QVariant(false)) << "the keyboard program reads the file";
}

TEST(OnboardingView, TheHostReopensOnTheSavedPageWithItsSectionProgress)
{
    struct Case
    {
        FlowKind kind;
        int saved;
        int page;
        int section;
        double subprogress;
    };
    // The fifth row expects a subprogress of -1, outside the range of a fraction, while
    // shortcutEdit expects 2.0 / 6, about 0.333, within section 2. In the last row section and
    // subprogress are fillers: the loop leaves that case before comparing them.
    const Case cases[] = {
        {FlowKind::controlCenter, int(ControlCenterPage::enableKeyboard), int(ControlCenterPage::enableKeyboard), 3,
         1.0},
        {FlowKind::actionButton, int(ActionButtonPage::enableKeyboard), int(ActionButtonPage::enableKeyboard), 3, 1.0},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutEdit), int(ControlCenterPage::shortcutEdit), 2,
         2.0 / 6},
        {FlowKind::actionButton, int(ActionButtonPage::shortcutSystemSettings),
         int(ActionButtonPage::shortcutSystemSettings), 2, 0.5},
        {FlowKind::controlCenter, int(ControlCenterPage::enableMicrophone), int(ControlCenterPage::enableMicrophone), 1,
         -1},
        // Written by the longer flow, beyond the shorter one: back to the start.
        {FlowKind::actionButton, int(ControlCenterPage::learnLiveActivity), 0, -1, -1},
    };
    for (const Case &c : cases) {
        // The constructor stores the saved page before it loads the view, the order a real restart
        // has. Setting it afterwards would leave the view on the page it had already opened.
        Screen screen(c.kind, c.saved);
        ASSERT_TRUE(screen.root);
        EXPECT_EQ(screen.page(), c.page) << c.saved;
        QQuickItem *bar = screen.rig.find("progressBar");
        ASSERT_TRUE(bar);
        EXPECT_EQ(ScreenRig::isShown(bar), c.page != 0) << c.saved;
        // Page 0 is the welcome page, which has no progress to compare once the bar is known to be
        // hidden.
        if (c.page == 0)
            continue;
        EXPECT_EQ(bar->property("total").toInt(), 5) << "both flows count five sections";
        EXPECT_EQ(bar->property("current").toInt(), c.section) << c.saved;
        // The values are fractions such as 2.0 / 6, which have no exact binary form, so they are
        // compared with a tolerance.
        EXPECT_NEAR(bar->property("subprogress").toDouble(), c.subprogress, 1e-9) << c.saved;
    }
}

TEST(OnboardingView, TheChosenUseCasesBecomeStarterModesOnceEvenAfterGoingBack)
{
    struct Case
    {
        QList<int> cards;
        QStringList modes;
    };
    // The names follow the order of the cards. Without card 0 no "Voice" is expected, so the voice
    // mode the test starts with has to give way to the chosen ones.
    const Case cases[] = {
        {{1, 3}, {"Message", "Note"}},
        {{0, 2}, {"Voice", "Mail"}},
        {{0}, {"Voice"}},
    };
    for (const Case &c : cases) {
        Screen screen;
        // The voice mode alone and active, as on a first start.
        screen.fixture.modeManager().updateMode(Mode::defaultVoiceMode(), 0);
        screen.fixture.modeManager().setActiveMode(Mode::defaultVoiceMode());
        screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::selectUsecase));
        screen.rig.settle();
        EXPECT_FALSE(screen.button()->isEnabled()) << "nothing chosen yet";
        // The second round makes the same choice after going back. If it added modes instead of
        // replacing them, cards 1 and 3 would leave Message, Note, Message, Note and the
        // comparison below would fail.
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
        // The mode of the last chosen card ends up active: Note for cards 1 and 3, Mail for cards
        // 0 and 2.
        EXPECT_EQ(screen.fixture.modeManager().activeMode().name, c.modes.last());
        const QString folder = screen.fixture.modesPath();
        // The names on disk come back sorted, so Voice, Mail has to be compared as Mail, Voice;
        // the live list above is compared in its own order.
        QStringList sorted = c.modes;
        sorted.sort();
        // The files may be written after the live list has changed, so the folder is read anew
        // until it matches or 30 s have passed. A single read could come too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedModeNames(folder) == sorted; }, 30000))
            << "stored: [" << storedModeNames(folder).join(",").toStdString() << "]";
    }
}

// The last page of either flow: the Live Activity card with its caption, and "Awesome!", the
// page's primary action, which ends onboarding once the card has played one pass.
TEST(OnboardingView, TheLastPageCaptionsItsCardAndAwesomeEndsOnboarding)
{
    for (const FlowKind kind : {FlowKind::controlCenter, FlowKind::actionButton}) {
        Screen screen(kind);
        screen.fixture.onboardingManager().setFlow(
            kind == FlowKind::controlCenter ? OnboardingFlow::controlCenter(ControlCenterPage::learnLiveActivity)
                                            : OnboardingFlow::actionButton(ActionButtonPage::learnLiveActivity));
        screen.rig.settle();
        QQuickItem *caption = nullptr;
        // findVisible leaves out the titles of hidden cards; should several show, the last one is
        // taken.
        for (QQuickItem *title : screen.rig.findVisible("instructionTitle"))
            caption = title;
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->property("text").toString(),
                  "When you're done, you can tap the power button to tear down the audio session");
        EXPECT_EQ(screen.rig.find("pageButton")->property("label").toString(), "Awesome!");
        EXPECT_EQ(screen.rig.find("pageButton")->property("kind").toInt(), 0) << "kind primary";
        // button() returns only a unibutton that is on show, so it has none to give while the gate
        // is locked.
        EXPECT_FALSE(ScreenRig::isShown(screen.button())) << "locked while the card plays its first pass";
        if (kind == FlowKind::controlCenter)
            screen.rig.saveBoth("onboarding", "learnLiveActivity", "last");
        // No explicit wait is needed: next() steps the clock by 500 ms at a time until the button
        // is enabled, then clicks it.
        screen.next();
        EXPECT_TRUE(screen.fixture.onboardingManager().hasCompletedOnboarding());
    }
}

// From the keyboard: Tab reaches a gated button while it is locked, Space does nothing until
// the gate has run, and the focus stays on the button when it unlocks, so Space then goes on.
TEST(OnboardingView, TheKeyboardFocusStaysOnAGatedButtonAcrossItsUnlock)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::learnKeyboard));
    screen.rig.settle();
    // The same item is asked for its focus before and after the unlock, so an unlock that handed
    // the focus to another item would be noticed.
    QQuickItem *focus = screen.rig.find("unibuttonFocus");
    ASSERT_TRUE(focus);
    // The number of Tab presses depends on the stops in front of the button, so the loop presses
    // until the focus arrives; the limit of 8 ends it if the button is never reached.
    for (int i = 0; i < 8 && !focus->hasActiveFocus(); ++i) {
        QTest::keyClick(&screen.rig.window(), Qt::Key_Tab);
        screen.rig.settle();
    }
    ASSERT_TRUE(focus->hasActiveFocus()) << "Tab reaches the locked button";
    QTest::keyClick(&screen.rig.window(), Qt::Key_Space);
    screen.rig.settle();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::learnKeyboard)) << "locked: Space does nothing";

    // Time is moved by hand here because next() would click with the mouse, and the point is that
    // Space works without moving the focus again.
    screen.advance(5000);
    ASSERT_TRUE(ScreenRig::isShown(screen.button())) << "unlocked";
    EXPECT_TRUE(focus->hasActiveFocus()) << "the focus stayed through the unlock";
    QTest::keyClick(&screen.rig.window(), Qt::Key_Space);
    screen.rig.settle();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::learnLiveActivity));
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
    // The clock has not moved since the page appeared, so none of the wait is used up yet. From
    // here 3000 ms stay below the 3750 ms gate, and 1000 more make 4000 and pass it.
    gate->setVisible(true);

    screen.advance(3000);
    EXPECT_FALSE(gate->property("unlocked").toBool()) << "3 s into a 3.75 s gate";
    screen.advance(1000);
    EXPECT_TRUE(gate->property("unlocked").toBool());
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutAdd));
}

TEST(OnboardingView, SelectingTheShortcutOpensTheDesktopsKeyboardSettingsThenMovesOn)
{
    // The recording opener is installed before the screen exists, so every request of the page
    // lands in the list. It returns false, which lets the test show that the button changes to
    // "Next" even when the opening failed.
    QList<SystemSettings::Page> opened;
    SystemSettings::setOpener([&](SystemSettings::Page page) {
        opened << page;
        return false;
    });
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::shortcutSelectToggle));
    screen.rig.settle();
    EXPECT_EQ(screen.buttonText(), "Open Settings");
    screen.next();
    EXPECT_EQ(opened, QList<SystemSettings::Page>{SystemSettings::Page::shortcuts});
    EXPECT_EQ(screen.buttonText(), "Next") << "also when no settings program could be started";
    // The same button now has its second meaning: the first press asked for the settings, this one
    // leaves the page for the next section.
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::introKeyboard));
    // The opener outlives the test and refers to the local list, so it is cleared before that list
    // goes.
    SystemSettings::setOpener({});
}

TEST(OnboardingView, TheShortcutPageShowsTheExactIntentCommand)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::shortcutAdd));
    screen.rig.settle();
    // The bare name is what the command has when the program was not started through it or when it
    // lies on the search path. With the path of another install in the environment the page would
    // show that full path instead.
    EXPECT_EQ(screen.rig.find("shortcutCommand")->property("text"), "sonavra-ios --intent toggle-recording");
    EXPECT_EQ(screen.buttonText(), "Copy Command");
    screen.rig.saveBoth("onboarding", "shortcutAdd", "command");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutAdd)) << "copying does not move on";
    EXPECT_EQ(screen.buttonText(), "Next");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::shortcutEdit));
}

TEST(OnboardingView, TheKeyboardIntroductionPlaysItsCycleAndSetupUnlocksAfterOnePass)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::introKeyboard));
    screen.rig.settle();
    // The page item that carries the animation's properties is reached by two steps up from the
    // phone. The test thus depends on that nesting: on another item the properties would be
    // missing and read as false.
    QQuickItem *page = screen.rig.find("introKeyboardPhone")->parentItem()->parentItem();
    QQuickItem *setup = screen.rig.find("introKeyboardSetup");
    ASSERT_TRUE(page && setup);
    EXPECT_EQ(screen.rig.find("introKeyboardTitle")->property("text"), "Dictate with the Keyboard");

    // What the mock-up shows at points of the 12 s cycle (ms from the page's appearance).
    struct Moment
    {
        int at;
        const char *name;
        bool modal;
        bool toolbar;
        bool recording;
        bool typed;
    };
    // The rows follow one cycle in order of time, which the shared counter below needs. The last
    // one lies 200 ms into the second cycle, where everything is back to its idle state while the
    // button stays unlocked.
    const Moment moments[] = {
        {0, "idle", false, false, false, false},
        {2400, "panel-open", true, false, false, false},
        {3800, "sonavra-picked", true, true, false, false},
        {6800, "recording", false, true, true, false},
        {9800, "typed", false, true, false, true},
        {12200, "next-cycle", false, false, false, false},
    };
    int now = 0;
    for (const Moment &m : moments) {
        // The counter carries over between rows, so only the difference is played: from 2400 to
        // 3800 takes seven steps. The times have to be multiples of 200, or the loop would run
        // past the moment.
        for (; now < m.at; now += 200) // frame by frame, as the players see time pass
            screen.advance(200);
        EXPECT_EQ(page->property("modalIsPresented").toBool(), m.modal) << m.name;
        EXPECT_EQ(page->property("sonaToolbarIsEnabled").toBool(), m.toolbar) << m.name;
        EXPECT_EQ(page->property("isRecording").toBool(), m.recording) << m.name;
        EXPECT_EQ(ScreenRig::isShown(screen.rig.find("introKeyboardText")), m.typed) << m.name;
        EXPECT_EQ(ScreenRig::isShown(screen.rig.find("introKeyboardCursor")), !m.typed) << m.name;
        // The setup button opens only after a whole pass of 12 s: still locked at 9800, open at
        // 12200.
        EXPECT_EQ(setup->property("unlocked").toBool(), m.at >= 12000) << m.name;
        if (m.modal || m.recording || m.typed)
            screen.rig.saveBoth("onboarding", "introKeyboard", m.name);
    }
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableKeyboard));
}

TEST(OnboardingView, TheIntroPagesPressTheShortcutAndShowTheRecordingInTheIsland)
{
    struct Case
    {
        FlowKind kind;
        int page;
        const char *name;
        const char *title;
    };
    const Case cases[] = {
        {FlowKind::actionButton, int(ActionButtonPage::intro), "actionButton", "Dictate with the Action Button"},
        {FlowKind::controlCenter, int(ControlCenterPage::intro), "controlCenter", "Dictate with the Shortcut"},
    };
    for (const Case &c : cases) {
        Screen screen(c.kind);
        screen.fixture.onboardingManager().setFlow({c.kind, c.page});
        screen.rig.settle();
        EXPECT_EQ(screen.rig.find("introTitle")->property("text"), c.title);
        QQuickItem *island = screen.rig.find("introIsland");
        QQuickItem *arrow = screen.rig.find("introArrow");
        // The arrow belongs to the action button flow alone; in the other flow it has to stay
        // hidden at every moment.
        const bool actionButton = c.kind == FlowKind::actionButton;
        // (ms from the page's appearance, arrow shown, island recording)
        struct Moment
        {
            int at;
            bool arrow;
            bool recording;
        };
        int now = 0;
        // The arrow shows at 1000 and 1600 ms and is gone when the island records at 2400. At 3800
        // ms the 3750 ms cycle has just begun again, 50 ms in, so both are off and the gate is
        // already open.
        for (const Moment &m :
             {Moment{0, false, false}, Moment{1000, actionButton, false}, Moment{1600, actionButton, false},
              Moment{2400, false, true}, Moment{3800, false, false}}) {
            for (; now < m.at; now += 200)
                screen.advance(200);
            EXPECT_EQ(ScreenRig::isShown(arrow), m.arrow) << c.name << " at " << m.at;
            EXPECT_EQ(island->property("recordingDot").toBool(), m.recording) << c.name << " at " << m.at;
            if (m.at == 2400)
                screen.rig.saveBoth("onboarding", "intro", c.name);
        }
        EXPECT_TRUE(screen.rig.find("setupButton")->property("unlocked").toBool()) << "one 3.75 s cycle";
    }
}

TEST(OnboardingView, EachCardPageCaptionsItsCardInsideIt)
{
    struct Case
    {
        FlowKind kind;
        int page;
        const char *caption;
    };
    // The learn pages appear once for each flow with the same caption, so a text changed in one
    // flow only is noticed.
    const Case cases[] = {
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutEdit),
         "Open your desktop's keyboard shortcut settings"},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutAddControl), "Add a custom shortcut"},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutPickShortcut),
         "Paste the Sonavra command as the shortcut's command"},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutAssignShortcut), "Press the keys you want for it"},
        {FlowKind::controlCenter, int(ControlCenterPage::shortcutSelectToggle),
         "Name it \"Toggle Sonavra\" and save it"},
        {FlowKind::controlCenter, int(ControlCenterPage::learnKeyboard),
         "In the keyboard, press the Action Button to start a new session instantly. Then use the keyboard button as "
         "normal"},
        {FlowKind::actionButton, int(ActionButtonPage::learnKeyboard),
         "In the keyboard, press the Action Button to start a new session instantly. Then use the keyboard button as "
         "normal"},
        {FlowKind::controlCenter, int(ControlCenterPage::learnLiveActivity),
         "When you're done, you can tap the power button to tear down the audio session"},
        {FlowKind::actionButton, int(ActionButtonPage::learnLiveActivity),
         "When you're done, you can tap the power button to tear down the audio session"},
    };
    for (const Case &c : cases) {
        Screen screen(c.kind);
        screen.fixture.onboardingManager().setFlow({c.kind, c.page});
        screen.rig.settle();
        QQuickItem *card = screen.rig.find("card");
        QQuickItem *caption = nullptr;
        // findAll may also return titles that are not on show, so each is checked and the last
        // shown one is kept.
        for (QQuickItem *item : screen.rig.findAll("instructionTitle"))
            if (ScreenRig::isShown(item))
                caption = item;
        ASSERT_TRUE(card && caption) << c.caption;
        EXPECT_EQ(caption->property("text").toString(), c.caption);
        // The caption's rectangle is moved into the card's own coordinates, where the card starts
        // at 0, 0. It has to fit completely: in a card 200 high, a caption 20 high at y 190 would
        // end at 210 and fail.
        const QRectF inCard = caption->mapRectToItem(card, caption->boundingRect());
        EXPECT_TRUE(QRectF(0, 0, card->width(), card->height()).contains(inCard)) << c.caption;
    }
}

TEST(OnboardingView, AGatedButtonKeepsTheKeyboardFocusWhenItsGateOpens)
{
    Screen screen;
    screen.fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::learnKeyboard));
    screen.rig.settle();
    WindowDriver ui(&screen.rig.window());
    QQuickItem *gate = screen.rig.find("pageButton");
    ASSERT_TRUE(gate);
    // Here the gate itself has to take the focus, not an item inside it; the limit of 20 presses
    // ends the search if it is no focus stop.
    for (int i = 0; i < 20 && ui.focused() != gate; ++i)
        ui.key(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), gate) << "the locked button is a focus stop of its own";
    EXPECT_TRUE(ScreenRig::isShown(WindowDriver::shownIn(gate, "focusRing")));
    ui.key(Qt::Key_Space);
    EXPECT_EQ(screen.page(), int(ControlCenterPage::learnKeyboard)) << "locked";

    screen.advance(5000);
    ASSERT_TRUE(gate->property("unlocked").toBool());
    // The focus is asked for again because it is expected on another item now: the gate held it
    // while locked, and its unibutton has it after the unlock without a further Tab.
    QQuickItem *focused = ui.focused();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), "unibutton");
    EXPECT_TRUE(ScreenRig::isShown(WindowDriver::shownIn(focused, "focusRing")));
    ui.key(Qt::Key_Space);
    EXPECT_EQ(screen.page(), int(ControlCenterPage::learnLiveActivity));
}
