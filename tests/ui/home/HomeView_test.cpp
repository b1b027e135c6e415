// The home screen over real stores, in each of its states, light and dark, for the gallery.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"

#include "recording/recorder/Recorder.h"
#include "shell/app/AppController.h"
#include "shell/stores/ModeManager.h"
#include "ui/home/HomeNotices.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QSettings>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Loads the QML home screen over a state fixture and drives it with forced recorder states, clicks
// and keys, then checks both what is drawn and what the stores hold. A fresh screen is built for
// each test, and its notices, modals and overlay manager are reached as properties of the root
// item. Changes made from C++ are followed by a settle or a bounded wait before items are read,
// because the screen catches up through the event loop. Many of the tests also save pictures of
// the state they reached.
Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// The screen and the stores behind it. The fixture is declared before the rig, so on destruction
// the screen goes first and does not outlive the stores it shows. The root stays null when the QML
// fails to load, and the helpers below read through it, so a test asserts it before anything else.
struct Home
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    Home()
    {
        rig.addImport("Sonavra.Home");
        root = rig.load("HomeView { }");
    }
    QObject *notices() const { return root->property("notices").value<QObject *>(); }
    QObject *modals() const { return root->property("modals").value<QObject *>(); }
    // Gives an empty string when no notice is up, so that one comparison covers both whether a
    // notice stands and what it says.
    QString notice() const
    {
        return notices()->property("hasNotice").toBool() ? notices()->property("text").toString() : QString();
    }
    // Opens a card by writing the modal's item directly, without the failure or question that
    // would lead to it in use.
    void showModal(const char *item)
    {
        modals()->setProperty("item", QString::fromLatin1(item));
        rig.settle();
    }
    // Forces the recorder's state instead of running a take, so the controls can be checked
    // without speech or a model. The settle lets the screen follow before the caller looks for
    // buttons.
    void setState(RecordingState state)
    {
        fixture.recorder().setRecordingState(state, false);
        rig.settle();
    }
};

} // namespace

TEST(HomeView, IdleShowsTheActiveModeAndTheRecordButton)
{
    Home home;
    // Stops the test here if the QML did not load; the lookups below would otherwise work on a
    // screen that is not there.
    ASSERT_TRUE(home.root);
    EXPECT_EQ(home.rig.find("modeSelectorName")->property("text"), "Voice");
    EXPECT_TRUE(ScreenRig::isShown(home.rig.find("recordButton")));
    EXPECT_FALSE(ScreenRig::isShown(home.rig.find("cancelButton")));
    EXPECT_FALSE(ScreenRig::isShown(home.rig.find("historyHint"))) << "no history list to raise yet";
    EXPECT_TRUE(home.rig.find("microphoneToggle")->isEnabled());
    EXPECT_GT(home.rig.findAll("audioWaveBar").size(), 0);
    home.rig.saveBoth("home", "home", "idle");
}

TEST(HomeView, TheTakesStatesChangeTheControls)
{
    Home home;
    ASSERT_TRUE(home.root);
    struct Case
    {
        RecordingState state;
        const char *name;
        bool cancel, pause, resume, micEnabled;
    };
    // Cancel is offered as long as a take is under way, processing included, while pause and
    // resume each belong to one state. The microphone switch is locked until the take is complete.
    const Case cases[] = {
        {RecordingState::recording, "recording", true, true, false, false},
        {RecordingState::paused, "paused", true, false, true, false},
        {RecordingState::processing, "processing", true, false, false, false},
        {RecordingState::complete, "complete", false, false, false, true},
    };
    // One screen passes through the states in turn, so each case also proves that the controls of
    // the state before it have gone.
    for (const Case &c : cases) {
        home.setState(c.state);
        EXPECT_EQ(ScreenRig::isShown(home.rig.find("cancelButton")), c.cancel) << c.name;
        EXPECT_EQ(ScreenRig::isShown(home.rig.find("pauseButton")), c.pause) << c.name;
        EXPECT_EQ(ScreenRig::isShown(home.rig.find("resumeButton")), c.resume) << c.name;
        EXPECT_EQ(home.rig.find("microphoneToggle")->isEnabled(), c.micEnabled) << c.name;
        if (c.state == RecordingState::processing) {
            // The notice is waited for separately, as it need not be up when the state change has
            // settled, and the picture below should include it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return home.notice() == "Processing..."; }, 30000));
            home.rig.settle();
        }
        home.rig.saveBoth("home", "home", c.name);
    }
}

TEST(HomeView, PauseAndResumeSwitchTheRecorder)
{
    Home home;
    ASSERT_TRUE(home.root);
    home.setState(RecordingState::recording);
    home.rig.click("pauseButton");
    EXPECT_EQ(home.fixture.recorder().recordingState(), RecordingState::paused);
    // The resume button is shown only once the screen has followed the recorder into the paused
    // state, so the next click needs this settle.
    home.rig.settle();
    home.rig.click("resumeButton");
    EXPECT_EQ(home.fixture.recorder().recordingState(), RecordingState::recording);

    // Cancel while recording asks first.
    home.rig.settle();
    home.rig.click("cancelButton");
    home.rig.settle();
    EXPECT_EQ(home.modals()->property("item").toString(), "confirmCancel");
    // Asking must not touch the take: the recorder goes on recording behind the card until the
    // user answers.
    EXPECT_EQ(home.fixture.recorder().recordingState(), RecordingState::recording);
    home.rig.saveBoth("home", "home", "confirmCancel");
}

// The side controls answer on a 44 x 44 target, not only on their text or glyph: a tap near the
// target's corner, off the label, still counts.
TEST(HomeView, TheSideControlsAnswerOnTheirWholeTarget)
{
    Home home;
    ASSERT_TRUE(home.root);
    struct Case
    {
        RecordingState state;
        const char *button;
        RecordingState after;
    };
    const Case cases[] = {
        {RecordingState::recording, "pauseButton", RecordingState::paused},
        {RecordingState::paused, "resumeButton", RecordingState::recording},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        home.setState(c.state);
        // Taking value(0) of the visible matches gives null when there are none, which the
        // assertion below reports instead of an out-of-range access.
        QQuickItem *button = home.rig.findVisible(QString::fromLatin1(c.button)).value(0);
        ASSERT_TRUE(button);
        EXPECT_GE(button->width(), 44.0);
        EXPECT_GE(button->height(), 44.0);
        // Three units in from the corner lies inside the target but off the label. The point is
        // mapped to the scene because the mouse event takes window coordinates.
        const QPoint corner = button->mapToScene(QPointF(3, 3)).toPoint();
        QTest::mouseClick(&home.rig.window(), Qt::LeftButton, {}, corner);
        home.rig.settle();
        EXPECT_EQ(home.fixture.recorder().recordingState(), c.after);
    }
    // The loop leaves the recorder recording again, by way of the resume button, and that is a
    // state in which cancel asks first.
    QQuickItem *cancel = home.rig.findVisible("cancelButton").value(0);
    ASSERT_TRUE(cancel);
    EXPECT_GE(cancel->width(), 44.0);
    EXPECT_GE(cancel->height(), 44.0);
    QTest::mouseClick(&home.rig.window(), Qt::LeftButton, {}, cancel->mapToScene(QPointF(3, 3)).toPoint());
    home.rig.settle();
    EXPECT_EQ(home.modals()->property("item").toString(), "confirmCancel");
}

TEST(HomeView, TimedNoticesTakeTheModeSelectorsPlace)
{
    Home home;
    ASSERT_TRUE(home.root);
    // The slot is called by name because the notices are known here only as a QObject. A wrong
    // name or argument type would fail at run time, not at build time, and show up in the text
    // check below.
    QMetaObject::invokeMethod(home.notices(), "showTimed", Q_ARG(QString, "Copied to Clipboard"), Q_ARG(int, 3000));
    home.setState(RecordingState::complete);
    EXPECT_EQ(home.rig.find("homeNotice")->property("text"), "Copied to Clipboard");
    // The selector is faded out, not removed, while the notice stands in its place.
    EXPECT_EQ(home.rig.find("modeSelector")->opacity(), 0.0);
    home.rig.saveBoth("home", "home", "copied");
    // A click takes the notice away before its 3000 ms are over, and the selector has to come back
    // with it.
    home.rig.click("homeNotice");
    EXPECT_EQ(home.notice(), "");
    EXPECT_EQ(home.rig.find("modeSelector")->opacity(), 1.0);
}

TEST(HomeView, EachModalCardShows)
{
    Home home;
    ASSERT_TRUE(home.root);
    struct Case
    {
        const char *item;
        const char *card;
    };
    // Pairs the name written to the modal's item with the object name of the card it should bring
    // up; the two differ by their suffix.
    const Case cases[] = {
        {"voiceModelUnavailable", "voiceModelUnavailableAlert"},
        {"cloudModelsDisabled", "cloudModelsDisabledAlert"},
        {"recompiling", "recompilingAlert"},
        {"confirmDelete", "confirmDeleteAlert"},
        {"feedbackEnjoyment", "feedbackEnjoymentModal"},
        {"feedbackInput", "feedbackInputModal"},
    };
    for (const Case &c : cases) {
        home.showModal(c.item);
        // Waited for instead of checked once, since a card may need longer than the settle to be
        // shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenRig::isShown(home.rig.find(c.card)); }, 30000)) << c.item;
        home.rig.saveBoth("home", "home", c.item);
        // An empty QVariant clears the item, so the next card opens from a closed state and cannot
        // pass on the strength of this one.
        home.modals()->setProperty("item", QVariant());
        home.rig.settle();
    }
}

// A model alert closed by a tap beside it takes the recorder's error with it, so the next
// failure opens its alert again.
TEST(HomeView, ClosingAModelAlertClearsTheError)
{
    Home home;
    ASSERT_TRUE(home.root);
    Recorder &recorder = home.fixture.recorder();
    // The active mode's voice model does not exist: the record button's take is refused.
    home.fixture.setMicrophoneAvailable(true);
    // This is a copy, so the changed model id has no effect until updateMode stores it. The
    // microphone was made available above so that the missing model, and not the input, is what
    // refuses the take.
    Mode mode = home.fixture.modeManager().activeMode();
    mode.voiceModelID = QStringLiteral("no-such-model");
    home.fixture.modeManager().updateMode(mode, 0);
    home.rig.click("recordTouchArea");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.error().has_value(); }, 30000));
    // The kind decides how the failure is told: a missing model opens an alert, while a refused
    // input is told as a notice in the header.
    ASSERT_EQ(recorder.error()->kind(), RecordingError::modelNotFound);
    home.rig.settle();
    EXPECT_EQ(home.modals()->property("item").toString(), "voiceModelUnavailable");
    EXPECT_EQ(home.notice(), "") << "an alert, not a notice";

    QQuickItem *backdrop = home.rig.find("modalBackdrop");
    ASSERT_TRUE(backdrop);
    // A point near the window's corner lies beside the card, so the click lands on the backdrop.
    QTest::mouseClick(&home.rig.window(), Qt::LeftButton, {}, QPoint(10, 10));
    home.rig.settle();
    EXPECT_FALSE(home.modals()->property("isDisplayed").toBool());
    // Closing has to clear both sides. If the error stayed in the recorder, the same failure
    // coming again would be no change that could open the alert.
    EXPECT_FALSE(recorder.error().has_value());

    // So the next refused take opens its alert again.
    home.rig.click("recordTouchArea");
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.modals()->property("isDisplayed").toBool(); }, 30000));
}

// The keyboard alone: Tab reaches the record button, Enter presses it, and the refused take's
// alert takes the keys, starts on its secondary button and closes with Esc.
TEST(HomeView, TheRecordButtonAndItsAlertWorkFromTheKeyboard)
{
    Home home;
    ASSERT_TRUE(home.root);
    Recorder &recorder = home.fixture.recorder();
    home.fixture.setMicrophoneAvailable(true);
    Mode mode = home.fixture.modeManager().activeMode();
    mode.voiceModelID = QStringLiteral("no-such-model");
    home.fixture.modeManager().updateMode(mode, 0);
    const sonavra::test::WindowDriver ui(&home.rig.window());
    QQuickItem *button = home.rig.find("recordButton");
    ASSERT_TRUE(button);
    // The button need not be the first stop, so Tab is pressed until it has the focus. The limit
    // of 8 ends the loop when it is never reached, and the assertion below then fails.
    for (int i = 0; i < 8 && !button->hasActiveFocus(); ++i)
        ui.key(Qt::Key_Tab);
    ASSERT_TRUE(button->hasActiveFocus());
    EXPECT_TRUE(ScreenRig::isShown(sonavra::test::WindowDriver::allIn(button, QStringLiteral("focusRing")).value(0)));
    home.rig.saveBoth("home", "home", "recordButtonFocused");

    ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.error().has_value(); }, 30000));
    QQuickItem *notNow = ui.awaitShown(QStringLiteral("notNow"));
    ASSERT_TRUE(notNow);
    // Being shown and having the focus are waited for separately: the Esc below is meant for the
    // alert, so the keys must have moved there first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notNow->hasActiveFocus(); }, 30000));
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !home.modals()->property("isDisplayed").toBool(); }, 30000));
    EXPECT_FALSE(recorder.error().has_value()) << "closed any way, the alert takes its error with it";
    // Without this the keyboard user would have to tab through the screen again to retry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->hasActiveFocus(); }, 30000)) << "the focus is back on the button";
}

// A take the system refuses (no input can be opened) is told on the home screen with the system's
// reason after the case, not the case alone.
TEST(HomeView, ATakeTheSystemRefusesSaysWhy)
{
    Home home;
    ASSERT_TRUE(home.root);
    // With no input available the take is refused before a model matters, so the active mode is
    // left as it is.
    home.fixture.setMicrophoneAvailable(false);
    const sonavra::test::WindowDriver ui(&home.rig.window());
    QQuickItem *button = ui.awaitShown(QStringLiteral("recordButton"));
    ASSERT_TRUE(button);
    ui.click(button);
    QQuickItem *notice = home.rig.find("homeNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return notice->property("text").toString()
                   == QStringLiteral("Recording failed: no microphone input could be opened");
        },
        30000))
        << notice->property("text").toString().toStdString();
    // Longer than the room between the side controls: it wraps there, is cut short after its
    // second line and runs under neither.
    home.rig.settle();
    // The caption is the text item inside the notice. Its own rectangle is measured, since the
    // notice around it may be larger than the text.
    QQuickItem *caption = notice->findChild<QQuickItem *>(QStringLiteral("ellipsisCaption"));
    ASSERT_TRUE(caption);
    // The caption and the two side controls have different parents, so all their rectangles are
    // mapped to the scene before the edges are compared.
    const QRectF shown = caption->mapRectToScene(QRectF(QPointF(), caption->size()));
    QQuickItem *mic = home.rig.find("microphoneToggle");
    QQuickItem *gear = home.rig.find("settingsButton");
    EXPECT_GE(shown.left(), mic->mapRectToScene(QRectF(QPointF(), mic->size())).right());
    EXPECT_LE(shown.right(), gear->mapRectToScene(QRectF(QPointF(), gear->size())).left());
    EXPECT_EQ(caption->property("lineCount").toInt(), 2) << "cut short on one line instead of wrapped";
    // The gear's bottom edge stands for the header's, with 8 units of slack for the second line.
    EXPECT_LE(shown.bottom(), gear->mapRectToScene(QRectF(QPointF(), gear->size())).bottom() + 8)
        << "it runs down out of the header";
    home.rig.saveBoth("home", "home", "refusedTake");
}

// Each refused tap is answered, also when the refusal is the one told before: the notice of the
// last one gone, tapped away or run out, the next tap brings it back.
TEST(HomeView, EveryRefusedTapSaysWhyAgain)
{
    Home home;
    ASSERT_TRUE(home.root);
    home.fixture.setMicrophoneAvailable(false);
    const sonavra::test::WindowDriver ui(&home.rig.window());
    QQuickItem *button = ui.awaitShown(QStringLiteral("recordButton"));
    QQuickItem *notice = home.rig.find("homeNotice");
    ASSERT_TRUE(button && notice);
    // The text is the same for all three taps, so a screen that reacts only to a changed message
    // would stay silent from the second tap on.
    const QString told = QStringLiteral("Recording failed: no microphone input could be opened");
    struct Case
    {
        const char *name;
        bool tapAway; // else it runs its time out
    };
    const Case cases[] = {
        {"the first refusal, run out", false}, {"the same again, tapped away", true}, {"the same once more", false}};
    for (const Case &c : cases) {
        ui.click(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return home.notice() == told; }, 30000))
            << c.name << ": \"" << home.notice().toStdString() << "\"";
        // A refused tap must leave no half-started take behind, or the next tap would stop it
        // instead of asking for a new one.
        EXPECT_EQ(home.fixture.recorder().recordingState(), RecordingState::ready) << c.name;
        home.rig.settle();
        // Without a tap the notice is left to its own timer, which the wait below gives up to 30
        // seconds.
        if (c.tapAway)
            ui.click(notice);
        // The notice has to be gone before the next round; otherwise the old one would satisfy
        // that round's wait at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return home.notice().isEmpty(); }, 30000)) << c.name;
        home.rig.settle();
    }
}

TEST(HomeView, TheModeMenuListsEveryModeAndChoosesOne)
{
    Home home;
    ASSERT_TRUE(home.root);
    // Starts from the default mode and gets a key of its own, which makes it a second entry beside
    // the default instead of a replacement for it.
    Mode note = Mode::defaultVoiceMode();
    note.key = QStringLiteral("note");
    note.name = QStringLiteral("Note");
    home.fixture.modeManager().updateMode(Mode::defaultVoiceMode(), 0);
    home.fixture.modeManager().updateMode(note, 0);
    home.rig.click("modeSelector");
    home.rig.settle();
    EXPECT_TRUE(home.root->property("modeSelectorIsOpen").toBool());
    const QList<QQuickItem *> rows = home.rig.findVisible("modeMenuRow");
    // Counts the mode rows alone: the entry for managing modes has a different object name.
    ASSERT_EQ(rows.size(), 2);
    home.rig.saveBoth("home", "home", "modeMenu");
    // The last row is the added mode, as the key check below confirms. Choosing it also has to
    // close the menu, without a second tap.
    home.rig.click(rows.last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.fixture.modeManager().activeMode().key == "note"; }, 30000));
    EXPECT_FALSE(home.root->property("modeSelectorIsOpen").toBool());
    EXPECT_EQ(home.rig.find("modeSelectorName")->property("text"), "Note");
}

// The menu drops out 12 points below the selector with its shadow, and goes again when the
// selector is tapped twice. From the keyboard it opens on its first row, Tab walks its rows only,
// and Esc closes it with the focus back on the selector.
TEST(HomeView, TheModeMenuOpensBelowTheSelectorAndWorksFromTheKeyboard)
{
    Home home;
    ASSERT_TRUE(home.root);
    Mode note = Mode::defaultVoiceMode();
    note.key = QStringLiteral("note");
    note.name = QStringLiteral("Note");
    home.fixture.modeManager().updateMode(Mode::defaultVoiceMode(), 0);
    home.fixture.modeManager().updateMode(note, 0);
    const sonavra::test::WindowDriver ui(&home.rig.window());
    QQuickItem *selector = home.rig.find("modeSelector");
    ASSERT_TRUE(selector);

    home.rig.click(selector);
    QQuickItem *menu = ui.awaitShown(QStringLiteral("modeMenu"));
    ASSERT_TRUE(menu);
    // Opacity and scale have to be at their final values before the position is measured, because
    // mapToScene includes an item's scale.
    EXPECT_DOUBLE_EQ(menu->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(menu->scale(), 1.0);
    // Measured in scene coordinates from the selector's bottom edge to the menu's top edge, with
    // half a unit allowed for rounding.
    EXPECT_NEAR(menu->mapToScene(QPointF(0, 0)).y(), selector->mapToScene(QPointF(0, selector->height())).y() + 12,
                0.5);
    EXPECT_TRUE(ui.shown(QStringLiteral("modeMenuShadow")));
    home.rig.click(selector);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown(QStringLiteral("modeMenu")); }, 30000));
    EXPECT_FALSE(home.root->property("modeSelectorIsOpen").toBool());

    // The focus goes to this item and not to the selector that is clicked with the mouse, so it is
    // also the one checked after Esc.
    QQuickItem *key = home.rig.find("modeSelectorKey");
    for (int i = 0; i < 6 && !key->hasActiveFocus(); ++i)
        ui.key(Qt::Key_Tab);
    ASSERT_TRUE(key->hasActiveFocus());
    ui.key(Qt::Key_Space);
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("modeMenu")));
    // The focused item may lie inside a row, so this climbs its parents until it meets a row or
    // the manage entry. Null means that the focus is outside the menu.
    const auto focusedRow = [&] {
        for (QQuickItem *node = ui.focused(); node; node = node->parentItem())
            if (node->objectName() == "modeMenuRow" || node->objectName() == "manageModes")
                return node;
        return static_cast<QQuickItem *>(nullptr);
    };
    // The first half guards the second: while the menu is still taking the focus there may be no
    // row to ask for its name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedRow() && focusedRow()->objectName() == "modeMenuRow"; }, 30000));
    // The list clips its rows, so a row's ring is drawn inside the row or it loses its sides.
    QQuickItem *list = home.rig.find("modeMenuList");
    ASSERT_TRUE(list);
    const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QSet<QQuickItem *> visited;
    // Six presses over three entries go round twice, so the step from the last entry back to the
    // first is covered as well.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(focusedRow()) << "Tab stays in the menu";
        visited << focusedRow();
        if (focusedRow()->objectName() == "modeMenuRow") {
            // Searched for below the focused item itself, so a ring belonging to another row
            // cannot be taken for it.
            auto *ring = qobject_cast<QQuickItem *>(ui.focused()->findChild<QObject *>(QStringLiteral("focusRing")));
            ASSERT_TRUE(ring && ring->isVisible());
            const QRectF ringArea = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
            EXPECT_TRUE(listArea.contains(ringArea)) << "the ring of a mode row is whole";
        }
        ui.key(Qt::Key_Tab);
    }
    // A set keeps each entry once however often Tab returns to it, so 3 means that each entry was
    // reached and nothing else was.
    EXPECT_EQ(visited.size(), 3) << "two modes and Manage modes";
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown(QStringLiteral("modeMenu")); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return key->hasActiveFocus(); }, 30000)) << "the focus is back on the selector";
    EXPECT_EQ(home.fixture.modeManager().activeMode().key, Mode::defaultVoiceMode().key) << "Esc chose nothing";
}

TEST(HomeView, TheReturnOverlayCoversTheScreenUntilTapped)
{
    Home home;
    ASSERT_TRUE(home.root);
    // The second state is set straight over the first, so the overlay is also checked when it
    // changes without being closed in between.
    for (auto [state, name] : {std::pair{AppController::ReturnState::automatic, "returnAutomatic"},
                               std::pair{AppController::ReturnState::manual, "returnManual"}}) {
        home.fixture.appController().setReturnState(state);
        home.rig.settle();
        EXPECT_TRUE(ScreenRig::isShown(home.rig.find("returnOverlay")));
        home.rig.saveBoth("home", "home", name);
    }
    // The loop ended with the manual state, and this subtitle belongs to it.
    EXPECT_EQ(home.rig.find("returnSubtitle")->property("text"), "Swipe to return to the keyboard");
    home.rig.click("returnOverlay");
    // The tap must clear the controller's state and not just hide the item, as the overlay is
    // shown from that state.
    EXPECT_FALSE(home.fixture.appController().returnState().has_value());
}

// The keyboard's take ends, stopped or cancelled: the cover that promised the way back leaves
// the home screen.
TEST(HomeView, TheReturnOverlayGoesWhenTheTakeItCoversEnds)
{
    // Processing stands for a stopped take and ready for a cancelled one. Each gets a new screen,
    // because the first ending already clears the return state.
    for (RecordingState end : {RecordingState::processing, RecordingState::ready}) {
        SCOPED_TRACE(sonavra::rawValue(end).toStdString());
        Home home;
        ASSERT_TRUE(home.root);
        // As the program composes them.
        QObject::connect(&home.fixture.recorder(), &Recorder::recordingStateChanged, &home.fixture.appController(),
                         &AppController::recorderStateChanged);
        home.fixture.appController().setReturnState(AppController::ReturnState::automatic);
        home.setState(RecordingState::recording);
        // Guards against clearing on any state change: the step into recording reaches the
        // controller too and must leave the cover up.
        EXPECT_TRUE(ScreenRig::isShown(home.rig.find("returnOverlay"))) << "shown while the take records";
        home.setState(end);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ScreenRig::isShown(home.rig.find("returnOverlay")); }, 30000));
    }
}

// However long the active mode's name, the selector stays between the microphone toggle and
// the settings button, at a phone's width and at the narrowest window.
TEST(HomeView, ALongModeNameIsCutShortBetweenTheSideControls)
{
    // The short name is the ordinary case. The single word of 10000 letters has no space to break
    // at, while the repeated phrase of 1720 characters has many, so both ways of cutting are
    // tried.
    const struct Case
    {
        const char *label;
        QString name;
    } cases[] = {
        {"short", QStringLiteral("Voice")},
        {"oneWord", QString(10000, QLatin1Char('N'))},
        {"words", QStringLiteral("Meeting notes for the weekly planning call ").repeated(40)},
    };
    for (const QSize size : {QSize(390, 844), QSize(330, 520)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(size.width()));
            Home home;
            ASSERT_TRUE(home.root);
            // The test sizes the window and the root item together; resizing one alone would leave
            // the layout at odds with the window.
            home.rig.resize(size);
            home.root->setSize(QSizeF(size));
            Mode mode = Mode::defaultVoiceMode();
            mode.name = c.name;
            home.fixture.modeManager().updateMode(mode, 0);
            home.rig.settle();
            QQuickItem *name = home.rig.find("modeSelectorName");
            // The text property still holds the whole name, as the cut is made only in drawing.
            // That is why the checks below go by the item's edges.
            ASSERT_EQ(name->property("text").toString(), c.name);
            const QRectF shown = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
            const QRectF mic = home.rig.find("microphoneToggle")
                                   ->mapRectToScene(QRectF(QPointF(), home.rig.find("microphoneToggle")->size()));
            QQuickItem *gear = home.rig.find("settingsButton");
            const QRectF cog = gear->mapRectToScene(QRectF(QPointF(), gear->size()));
            // An item squeezed to no width would pass both edge checks, so some of the name has to
            // be showing.
            EXPECT_GT(shown.width(), 0);
            EXPECT_GE(shown.left(), mic.right());
            EXPECT_LE(shown.right(), cog.left());
            // Pictures are kept for the two long names at the phone's width; the narrow window is
            // checked by its numbers alone.
            if (c.name.size() > 100 && size.width() == 390)
                home.rig.saveBoth("home", "home", QString::fromLatin1("longModeName-") + c.label);
        }
    }
}

TEST(HomeView, TheLayoutFollowsAResizedWindow)
{
    Home home;
    ASSERT_TRUE(home.root);
    QObject *overlay = home.root->property("overlayManager").value<QObject *>();
    // 844 is the height the rig starts with, which gives the resize below a known value to move
    // away from.
    EXPECT_DOUBLE_EQ(overlay->property("fullHeight").toDouble(), 844.0);
    home.rig.resize({600, 500});
    home.root->setSize(QSizeF(600, 500));
    home.rig.settle();
    EXPECT_DOUBLE_EQ(overlay->property("fullHeight").toDouble(), 500.0);
    // A fraction of 1 after the resize means the overlay moved to the lowered rest of the new
    // height; an offset kept from 844 would not fit a window of 500.
    EXPECT_DOUBLE_EQ(overlay->property("collapsedFraction").toDouble(), 1.0);
    home.rig.saveBoth("home", "home", "wide");
}
