/*
 * Drives the toolbar manager while the test plays the app on the other side of a shared
 * PortalState. State goes in through writeState() and is taken up when the manager is made or when
 * handle() passes it a notification; taps write to that state and post notifications, which the
 * tests read back with appPortal->read() and awaitPosted(). State meant as the starting point is
 * therefore written before makeManager(). Reading the posted notifications uses them up, so each
 * check sees only what came after the last one. The shortened times in timing make silence from
 * the app count quickly.
 */
#include "support/keyboard/ToolbarRig.h"

#include "support/Await.h"

#include "vadezav_evidiroz/KeyboardController.h"

#include "foundation/qml/SymbolIcons.h"
#include "shell/bridge/AppInstance.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace keyboard::test {
namespace {

using sonavra::DarwinNotification;
using sonavra::InvocationSource;
using sonavra::PortalMode;
using sonavra::PortalState;
using sonavra::RecordingState;
using N = DarwinNotification;

class ToolbarManagerTest : public ToolbarRig
{};

TEST_F(ToolbarManagerTest, TheKeyAndTheSlotFollowTheAppsRecordingState)
{
    const struct
    {
        RecordingState state;
        ActionState action;
        AuxiliaryState slot;
    } table[] = {
        {RecordingState::initializing, ActionState::working, AuxiliaryState::cancel},
        {RecordingState::ready, ActionState::ready, AuxiliaryState::modeSwitcher},
        {RecordingState::recording, ActionState::recording, AuxiliaryState::cancel},
        {RecordingState::paused, ActionState::ready, AuxiliaryState::modeSwitcher},
        {RecordingState::processing, ActionState::working, AuxiliaryState::cancel},
        {RecordingState::printing, ActionState::working, AuxiliaryState::cancel},
        {RecordingState::complete, ActionState::ready, AuxiliaryState::modeSwitcher},
    };
    SonaToolbarManager &toolbar = makeManager();
    // One manager goes through all the rows, so each also checks the change from the row before:
    // from printing to complete the key goes from working to ready and the slot from cancel to
    // modeSwitcher. The slot shows cancel just when the key is recording or working.
    for (const auto &row : table) {
        SCOPED_TRACE(sonavra::rawValue(row.state).toStdString());
        PortalState state;
        state.recordingState = row.state;
        toolbar.apply(state);
        EXPECT_EQ(toolbar.actionState(), row.action);
        EXPECT_EQ(toolbar.auxiliaryState(), row.slot);
    }
}

TEST_F(ToolbarManagerTest, ATapWithACaptureSessionAsksTheAppToRecordWithoutOpeningIt)
{
    // The session decides the branch a start tap takes. With it the tap posts toggleRecording and
    // leaves the callback alone; without it, as in the next test, the callback runs and
    // portalUpdateFromKeyboard is posted instead.
    writeState([](PortalState &s) { s.hasCaptureSession = true; });
    SonaToolbarManager &toolbar = makeManager();
    // The host has to be set before the tap, because the tap writes it into the shared source. The
    // next test sets none and gets a keyboard source without a host.
    toolbar.setHostBundleIdentifier(QStringLiteral("gedit"));
    int opened = 0;
    toolbar.actionButtonTapped([&] { ++opened; });

    EXPECT_EQ(opened, 0);
    EXPECT_EQ(awaitPosted(1), QList<N>{N::toggleRecording});
    // Nobody answers as the app here, so the recording state read back was written by the tap
    // itself. The key and the slot change at once, ahead of the app.
    const PortalState state = appPortal->read();
    EXPECT_EQ(state.recordingState, RecordingState::recording);
    EXPECT_EQ(state.source, InvocationSource::keyboard(QStringLiteral("gedit")));
    EXPECT_EQ(toolbar.actionState(), ActionState::recording);
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::cancel);
}

TEST_F(ToolbarManagerTest, ATapWithoutACaptureSessionOpensTheAppAndAnnouncesTheRequest)
{
    SonaToolbarManager &toolbar = makeManager();
    int opened = 0;
    toolbar.actionButtonTapped([&] { ++opened; });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(awaitPosted(1), QList<N>{N::portalUpdateFromKeyboard});
    EXPECT_EQ(appPortal->read().source, InvocationSource::keyboard());
}

TEST_F(ToolbarManagerTest, TapsWhileRecordingStopAndWhileWorkingCancel)
{
    writeState([](PortalState &s) {
        s.recordingState = RecordingState::recording;
        s.hasCaptureSession = true;
    });
    SonaToolbarManager &toolbar = makeManager();
    // The callback can be empty because neither a stop nor a cancel reaches the branch that opens
    // the app.
    toolbar.actionButtonTapped({});
    EXPECT_EQ(toolbar.actionState(), ActionState::working);
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::processing);
    EXPECT_EQ(awaitPosted(1), QList<N>{N::toggleRecording});

    // The first tap left the key working, so the same call now cancels. The key stays working
    // after it, unlike after cancelTapped(), which makes it ready at once.
    toolbar.actionButtonTapped({});
    EXPECT_EQ(toolbar.actionState(), ActionState::working);
    EXPECT_EQ(awaitPosted(1), QList<N>{N::cancel});
}

TEST_F(ToolbarManagerTest, TheKeyStaysRedWhileTheAppStartsTheTakeItWasAskedFor)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.actionButtonTapped([] {});
    PortalState state;
    // On its own, initializing shows as working, as the first table has it. After a start tap the
    // manager is waiting for its take, so the same state must not turn the key away from
    // recording.
    state.recordingState = RecordingState::initializing;
    toolbar.apply(state);
    EXPECT_EQ(toolbar.actionState(), ActionState::recording);
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::cancel);
}

TEST_F(ToolbarManagerTest, ARefusalFromTheAppTurnsTheKeyBackAndShowsWhy)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.actionButtonTapped([] {});
    ASSERT_EQ(toolbar.actionState(), ActionState::recording);
    toolbar.handle(N::recordingFailed);
    EXPECT_EQ(toolbar.actionState(), ActionState::ready);
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Something went wrong"));
    // A second error replaces the text of the first without waiting for its time to run out, so
    // the latest reason is the one shown.
    toolbar.handle(N::recordingRejected);
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Recording unavailable"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar.hasNotice(); }, 30000)) << "an error notice goes after its time";
}

TEST_F(ToolbarManagerTest, EveryNoticeNamesASymbolOfTheSharedTable)
{
    // Each notification that leaves a notice, with the notice's text: its symbol is one the
    // window's symbol item resolves, so no notice shows without one.
    const struct
    {
        N notification;
        const char *text;
        const char *symbol;
    } table[] = {
        {N::modelRecompiling, "Recompiling model...", "sparkles"},
        {N::recordingRejected, "Recording unavailable", "exclamationmark.triangle"},
        {N::recordingFailed, "Something went wrong", "exclamationmark.triangle"},
        {N::noVoiceDetected, "No words detected", "nosign"},
        {N::networkUnavailable, "No internet connection", "wifi.slash"},
    };
    const sonavra::SymbolIcons icons;
    for (const auto &row : table) {
        SCOPED_TRACE(row.text);
        // Each row gets its own manager. With a shared one, the notice of the row before would
        // still be up and hasNotice() would hold even if this notification left none.
        SonaToolbarManager &toolbar = makeManager();
        toolbar.handle(row.notification);
        ASSERT_TRUE(toolbar.hasNotice());
        EXPECT_EQ(toolbar.noticeText(), QLatin1String(row.text));
        EXPECT_EQ(toolbar.noticeSymbol(), QLatin1String(row.symbol));
        EXPECT_FALSE(icons.themeIconName(toolbar.noticeSymbol()).isEmpty()) << "the shared table has no row for it";
        // The row in the shared table is checked everywhere, but an icon file can be found only
        // where an icon theme is installed. Without theme roots the second half is left out, so
        // the test does not depend on the machine's themes.
        if (!sonavra::SymbolIcons::themeRoots().isEmpty()) {
            EXPECT_FALSE(icons.source(toolbar.noticeSymbol()).isEmpty()) << "the theme lacks its icon";
        }
    }
}

TEST_F(ToolbarManagerTest, TheRecompilingNoticeStaysUntilTheModelIsReady)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.handle(N::modelRecompiling);
    run(150); // longer than an error notice stays: this one stays on
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Recompiling model..."));
    // The error takes the place of the recompiling notice, so modelRecompiled finds a notice that
    // is not its own to remove. In the pair further down the recompiling notice is the one
    // showing, and there the same notification takes it away.
    toolbar.handle(N::networkUnavailable);
    toolbar.handle(N::modelRecompiled);
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("No internet connection")) << "an error notice is left alone";
    toolbar.handle(N::modelRecompiling);
    toolbar.handle(N::modelRecompiled);
    EXPECT_FALSE(toolbar.hasNotice());
}

TEST_F(ToolbarManagerTest, CancelResetsTheTakeAndTellsTheAppHowItShould)
{
    // Whether the app answers the cancel is watched elsewhere.
    timing.appReactionWait = std::chrono::minutes(10);
    writeState([](PortalState &s) { s.recordingState = RecordingState::recording; });
    SonaToolbarManager &toolbar = makeManager();
    toolbar.cancelTapped();
    EXPECT_EQ(awaitPosted(1), QList<N>{N::cancel});
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::ready);
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::modeSwitcher);

    // The take is over by now, but a result waits. No handle() call tells the manager about it
    // before the tap, and cancelTapped() still drops it. With no take to stop it posts
    // portalUpdateFromKeyboard in place of cancel.
    writeState([](PortalState &s) { s.pendingResult = sonavra::PendingResult{QUuid::createUuid(), "x"}; });
    toolbar.cancelTapped();
    EXPECT_EQ(awaitPosted(1), QList<N>{N::portalUpdateFromKeyboard});
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
}

TEST_F(ToolbarManagerTest, SwitchingModesWrapsAroundAndPublishesTheChoice)
{
    writeState([](PortalState &s) {
        s.modes = {{"voice", "Voice", "mic"}, {"email", "Email", "envelope"}, {"note", "Note", "note"}};
        s.activeModeKey = "voice";
    });
    SonaToolbarManager &toolbar = makeManager();
    // The step counts from index 0 of three modes: 0 - 1 wraps to 2, which is Note. The later step
    // of 1 goes from 2 past the end and back to 0, which is Voice.
    toolbar.switchMode(-1);
    EXPECT_EQ(toolbar.activeModeName(), QStringLiteral("Note"));
    EXPECT_EQ(appPortal->read().activeModeKey, QStringLiteral("note"));
    EXPECT_EQ(awaitPosted(1), QList<N>{N::portalUpdateFromKeyboard});
    toolbar.switchMode(1);
    EXPECT_EQ(toolbar.activeModeName(), QStringLiteral("Voice"));
    EXPECT_TRUE(toolbar.modeNameIsDisplayed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar.modeNameIsDisplayed(); }, 30000))
        << "the name hides after its time";
}

TEST_F(ToolbarManagerTest, WithoutAnActiveModeTheSwitcherStartsFromTheFirst)
{
    writeState([](PortalState &s) {
        s.modes = {{"voice", "Voice", "mic"}, {"email", "Email", "envelope"}};
        // This key matches no mode in the list. The name shown falls back to Default, while the
        // step still counts from index 0, so 0 + 1 gives Email and not Voice.
        s.activeModeKey = "gone";
    });
    SonaToolbarManager &toolbar = makeManager();
    EXPECT_EQ(toolbar.activeModeName(), QStringLiteral("Default"));
    toolbar.switchMode(1);
    EXPECT_EQ(toolbar.activeModeName(), QStringLiteral("Email"));
}

TEST_F(ToolbarManagerTest, SuggestionsTakeTheSlotOnlyWhenOfferedAndLinger)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.updateSuggestions({"hello"});
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::modeSwitcher) << "predictions are off by default";
    // The setting changes after the manager was made, and the very next updateSuggestions()
    // follows it, so it must be looked up at each call and not kept from the start.
    defaults->setValue("predictiveSuggestionsEnabled", true);
    toolbar.updateSuggestions({"hello"});
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::autocomplete);
    PortalState state;
    toolbar.apply(state);
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::autocomplete) << "the shared state never replaces the bar";
    // An empty list only starts the linger and leaves the bar up. The suggestions that come within
    // it have to call off the pending hide, or the slot would fall back to modeSwitcher during the
    // longer run that follows.
    toolbar.updateSuggestions({});
    run(30); // within the linger
    toolbar.updateSuggestions({"again"});
    run(100); // past the linger of the first: the bar stays, watched for a while
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::autocomplete) << "new suggestions keep it up";
    toolbar.updateSuggestions({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar.auxiliaryState() == AuxiliaryState::modeSwitcher; }, 30000));

    // The slot has an order of rank: cancel stands above the suggestions, and the suggestions
    // stand above the mode switcher. During a take a new list therefore leaves the slot as it is.
    toolbar.actionButtonTapped([] {});
    toolbar.updateSuggestions({"hello"});
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::cancel) << "a take keeps its Cancel button";
}

// --- insertion of the app's result ---

class InsertionTest : public ToolbarRig
{
protected:
    // Plays the app at the end of a take: source, state and result go in with one writeState(). It
    // tells the manager nothing, so a test still has to call handle() or insertPendingResult().
    // The id is new on each call and is returned so that a test can tell which result is still
    // waiting.
    QUuid deliver(const QString &text, InvocationSource source = InvocationSource::keyboard())
    {
        const QUuid id = QUuid::createUuid();
        writeState([&](PortalState &s) {
            s.source = source;
            s.recordingState = RecordingState::complete;
            s.pendingResult = sonavra::PendingResult{id, text};
        });
        return id;
    }
};

TEST_F(InsertionTest, AResultIsTypedOnceAndClearedByItsId)
{
    field.text = QStringLiteral("Hello.");
    SonaToolbarManager &toolbar = makeManager();
    // Results are typed only while the keyboard is visible; without this call the result would
    // stay in the shared state, as the next test shows.
    toolbar.setViewVisible(true);
    deliver("world");
    toolbar.handle(N::portalUpdateFromApp);
    // The first call has typed and cleared the result, so this repeat finds nothing to do and
    // inserts stays at 1. The clearing is silent too: no notification is posted for it.
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(field.text, QStringLiteral("Hello. World"));
    EXPECT_EQ(field.inserts, 1);
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(InsertionTest, AHiddenKeyboardKeepsTheResultForItsNextAppearance)
{
    SonaToolbarManager &toolbar = makeManager();
    const QUuid id = deliver("later");
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(field.inserts, 0);
    EXPECT_EQ(appPortal->read().pendingResult->id, id);
}

TEST_F(InsertionTest, ResultsOfTheAppOrAShortcutAreNotTheKeyboards)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    for (const InvocationSource &source : {InvocationSource::app(), InvocationSource::shortcut()}) {
        const QUuid id = deliver("theirs", source);
        toolbar.handle(N::portalUpdateFromApp);
        EXPECT_EQ(field.inserts, 0);
        EXPECT_EQ(appPortal->read().pendingResult->id, id);
    }
}

TEST_F(InsertionTest, ANewerResultThatArrivedMeanwhileIsLeftForTheNextPass)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    deliver("first");
    // The snapshot keeps the first result while the shared state moves on to the second.
    // insertPendingResult() types the one it is handed, but may clear the shared state only if the
    // id there is the same; clearing without that comparison would lose the second text before it
    // was typed.
    const PortalState snapshot = appPortal->read();
    const QUuid newer = deliver("second");
    toolbar.insertPendingResult(snapshot);
    EXPECT_EQ(field.text, QStringLiteral("First"));
    EXPECT_EQ(appPortal->read().pendingResult->id, newer);
}

TEST_F(InsertionTest, AResultOfferedAgainAfterItsClearingFailedIsNotTypedTwice)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    deliver("once");
    const PortalState offered = appPortal->read();
    toolbar.insertPendingResult(offered);
    // The same id comes back although its text is already in the field. The manager has to
    // remember the id it typed: it then skips the insertion but still clears the result, so it is
    // not offered for ever.
    writeState([&](PortalState &s) { s.pendingResult = offered.pendingResult; }); // as if the clearing was lost
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(field.text, QStringLiteral("Once"));
    EXPECT_EQ(field.inserts, 1);
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
}

TEST_F(InsertionTest, AFieldThatDoesNotChangeIsReportedOnceAndTheResultStillCleared)
{
    // The field has the focus but keeps its text unchanged. That counts as a failed insertion: it
    // is reported with pasteInsertFailed and the result is cleared, where a missing focus, in the
    // next test, reports nothing and keeps the result.
    field.refuses = true;
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    deliver("lost");
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(awaitPosted(1), QList<N>{N::pasteInsertFailed});
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
}

// The focus left the field while the keyboard was showing: the text went nowhere, so the result
// stays in the shared state and the next field the keyboard appears in gets it, once.
TEST_F(InsertionTest, AResultNoFieldTookStaysUntilAFieldTakesIt)
{
    field.focused = false;
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    const QUuid id = deliver("kept");
    toolbar.handle(N::portalUpdateFromApp);
    ASSERT_TRUE(appPortal->read().pendingResult.has_value());
    EXPECT_EQ(appPortal->read().pendingResult->id, id);
    EXPECT_TRUE(posted().isEmpty()) << "a field that was not there did not refuse the text";

    toolbar.keyboardDidDisappear();
    field.focused = true;
    field.text = QString();
    toolbar.setViewVisible(true);
    // The attempt without a focused field must not have marked the id as typed. If it had, this
    // pass would treat the result as a repeat, clear it and leave the field empty.
    toolbar.insertPendingResult(appPortal->read());
    EXPECT_EQ(field.text, QStringLiteral("Kept"));
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
}

TEST_F(InsertionTest, AnEmptyTextTypesNothingPostsNothingAndIsCleared)
{
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    // An empty text leaves the field unchanged just as a refusal does, yet it must not be reported
    // as one. It is finished with without an insertion, and clearing it keeps it from coming up
    // again.
    deliver("");
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(field.inserts, 0);
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_FALSE(appPortal->read().pendingResult.has_value());
}

TEST_F(InsertionTest, CapitalisationCanBeSwitchedOffInTheSharedDefaults)
{
    // The field is empty, where the text would otherwise get a capital: "hello" would become
    // "Hello", as "first" becomes "First" in an earlier test.
    defaults->setValue("autocapitalizeInsertEnabled", false);
    SonaToolbarManager &toolbar = makeManager();
    toolbar.setViewVisible(true);
    deliver("hello");
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(field.text, QStringLiteral("hello"));
}

// --- the liveness check when the keyboard is set up ---

TEST_F(ToolbarManagerTest, AStaleTakeIsResetWhenTheAppDoesNotAnswerTwice)
{
    writeState([](PortalState &s) {
        s.recordingState = RecordingState::recording;
        s.hasCaptureSession = true;
    });
    SonaToolbarManager &toolbar = makeManager();
    ASSERT_EQ(toolbar.actionState(), ActionState::recording);
    sonavra::test::await(toolbar.setUpIfNeeded());
    // One unanswered ping is not enough; the take is dropped after the second. The reset clears
    // the session together with the recording state, because a session left behind would make the
    // next tap ask an app that is gone.
    EXPECT_EQ(awaitPosted(2), (QList<N>{N::ping, N::ping}));
    const PortalState state = appPortal->read();
    EXPECT_EQ(state.recordingState, RecordingState::ready);
    EXPECT_FALSE(state.hasCaptureSession);
    EXPECT_EQ(toolbar.actionState(), ActionState::ready);
    EXPECT_TRUE(toolbar.didSetup());
}

TEST_F(ToolbarManagerTest, ATakeTheAppAnswersForIsLeftAlone)
{
    writeState([](PortalState &s) { s.recordingState = RecordingState::recording; });
    // The answer is connected before setUpIfNeeded() runs, so the first ping already finds a
    // listener. The probe then succeeds and the reset of the previous test does not happen.
    QObject::connect(appNotifier.get(), &sonavra::DarwinNotifier::received, appNotifier.get(), [this](N kind) {
        if (kind == N::ping)
            appNotifier->post(N::pong);
    });
    SonaToolbarManager &toolbar = makeManager();
    sonavra::test::await(toolbar.setUpIfNeeded());
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::recording);
}

TEST_F(ToolbarManagerTest, APendingResultIsNotProbed)
{
    writeState([](PortalState &s) {
        s.recordingState = RecordingState::processing;
        // Nobody answers pings in this test, so a probe would end in the reset to ready. The
        // waiting result keeps the check from starting at all, which is why nothing is posted and
        // the state stands.
        s.pendingResult = sonavra::PendingResult{QUuid::createUuid(), "kept"};
    });
    SonaToolbarManager &toolbar = makeManager();
    sonavra::test::await(toolbar.setUpIfNeeded());
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::processing);
}

// --- an app that died under a take ---

TEST_F(ToolbarManagerTest, ATapTheAppNeverAnswersBringsTheKeyBackAndTheNextTapStartsTheApp)
{
    // The posts column is what the tap itself sends before any probe. The last row shows that a
    // stop goes out as toggleRecording even without a session: the session matters when a take is
    // started, not when it is stopped.
    const struct
    {
        const char *name;
        RecordingState state;
        bool session;
        N posts;
    } table[] = {
        {"stopping a take", RecordingState::recording, true, N::toggleRecording},
        {"cancelling while working", RecordingState::processing, true, N::cancel},
        {"stopping a take without a session", RecordingState::recording, false, N::toggleRecording},
    };
    timing.appReactionWait = std::chrono::milliseconds(60);
    // The short wait above brings the check on quickly, while this long time keeps the notice up,
    // so its text can still be read after the key has come back.
    timing.noticeVisible = std::chrono::minutes(10);
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        writeState([&](PortalState &s) {
            s.recordingState = row.state;
            s.hasCaptureSession = row.session;
        });
        SonaToolbarManager &toolbar = makeManager();
        toolbar.actionButtonTapped([] { ADD_FAILURE() << "the app is not opened while it seems to run"; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar.actionState() == ActionState::ready; }, 30000))
            << "the key stays " << rawValue(toolbar.actionState()).toStdString();
        // The order tells the course of events: the tap's own notification, then two pings that
        // stay unanswered, and only after them the reset checked below.
        EXPECT_EQ(awaitPosted(3), (QList<N>{row.posts, N::ping, N::ping}));
        const PortalState state = appPortal->read();
        EXPECT_EQ(state.recordingState, RecordingState::ready);
        EXPECT_FALSE(state.hasCaptureSession);
        EXPECT_TRUE(toolbar.buttonOutline());
        EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Something went wrong")) << "the take the key showed failed";

        int opened = 0;
        toolbar.actionButtonTapped([&] { ++opened; });
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(toolbar.actionState(), ActionState::recording);
        // The opening tap has posted something as well. Reading it here uses it up, so that the
        // next row's awaitPosted(3) does not begin with it.
        posted();
    }
}

// A take started while the last one's failure is still told: the notice goes, so the new take's
// Cancel is not hidden under it; a recompiling model is still told.
TEST_F(ToolbarManagerTest, ANewTakeTakesTheLastTakesFailureNoticeAway)
{
    // With so long a time the notice cannot run out by itself during the test, so its going away
    // below is the work of the tap.
    timing.noticeVisible = std::chrono::minutes(10);
    SonaToolbarManager &toolbar = makeManager();
    toolbar.handle(N::recordingFailed);
    ASSERT_TRUE(toolbar.hasNotice());
    toolbar.actionButtonTapped([] {});
    EXPECT_FALSE(toolbar.hasNotice());
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::cancel);

    // This ends the first take, so that the next tap is a start again. Tapping while the key shows
    // recording would stop the take instead.
    toolbar.cancelTapped();
    toolbar.handle(N::modelRecompiling);
    toolbar.actionButtonTapped([] {});
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Recompiling model..."));
}

// A start tap asks the app the shared state names, and nobody answers: a capture session an app
// left when it died, or one a Cancel the dead app never answered could not clear in time. The key
// stays on the take, and the app is opened for it.
TEST_F(ToolbarManagerTest, AStartTapThatNoAppAnswersOpensTheAppForTheTake)
{
    const struct
    {
        const char *name;
        RecordingState state;
        bool cancelFirst;
    } table[] = {
        {"a session a dead app left", RecordingState::ready, false},
        {"right after a Cancel the dead app never answered", RecordingState::recording, true},
    };
    timing.appReactionWait = std::chrono::milliseconds(60);
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        writeState([&](PortalState &s) {
            s.recordingState = row.state;
            s.hasCaptureSession = true;
        });
        SonaToolbarManager &toolbar = makeManager();
        toolbar.setHostBundleIdentifier(QStringLiteral("gedit"));
        QList<N> expected;
        // A cancel makes the key ready at once but leaves the session in the shared state until
        // the app's silence is noticed. The start tap that follows directly therefore still finds
        // a session and asks the app instead of opening it.
        if (row.cancelFirst) {
            toolbar.cancelTapped();
            ASSERT_EQ(toolbar.actionState(), ActionState::ready);
            expected << N::cancel;
        }
        int opened = 0;
        toolbar.actionButtonTapped([&] { ++opened; });
        // The callback does not run inside the tap here. It is kept until the pings have gone
        // unanswered, so the count has to be waited for, unlike in the tests where no session is
        // set.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened > 0; }, 30000)) << "the app is never opened";
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(toolbar.actionState(), ActionState::recording) << "the take is still coming";
        EXPECT_FALSE(toolbar.hasNotice());
        const PortalState state = appPortal->read();
        EXPECT_EQ(state.recordingState, RecordingState::recording);
        // The session has to go while the take stays: the app now being opened is asked through
        // the shared state, and a session from the dead one would send later start taps to nobody.
        EXPECT_FALSE(state.hasCaptureSession);
        EXPECT_EQ(state.source, InvocationSource::keyboard(QStringLiteral("gedit")));
        // Four more follow: toggleRecording, two pings and the announcement. With a cancel in
        // front that makes five, which leaves no room for a separate pair of pings for the cancel;
        // the new take's check replaces the one the cancel began.
        const QList<N> heard = awaitPosted(expected.size() + 4);
        EXPECT_EQ(heard.first(row.cancelFirst ? 2 : 1),
                  expected + QList<N>{N::toggleRecording}); // then the probes, then the announcement
        EXPECT_EQ(heard.last(), N::portalUpdateFromKeyboard);
        // The started app answers; nothing opens it a second time.
        toolbar.handle(N::portalUpdateFromApp);
        EXPECT_EQ(posted(300), QList<N>{});
        EXPECT_EQ(opened, 1);
    }
}

// The app's last word before it died is still queued in the keyboard when the key is tapped: it
// tells the take's state, and is no answer to the tap.
TEST_F(ToolbarManagerTest, WhatTheAppSaidBeforeATapIsNoAnswerToIt)
{
    timing.appReactionWait = std::chrono::milliseconds(60);
    // A whole controller is used because the notification has to reach the manager through the
    // keyboard's own queue. The other tests pass notifications to handle() by hand and so have no
    // queue that could hold an old one.
    KeyboardController controller(dependencies());
    controller.viewDidLoad();
    controller.viewDidAppear();
    // This separate stream shows the test that the notification has arrived on the keyboard's
    // side, without it being handed on to the controller.
    const std::unique_ptr<sonavra::DarwinEventStream> keyboardHears = keyboardNotifier->events();

    writeState([](PortalState &s) {
        s.recordingState = RecordingState::recording;
        s.hasCaptureSession = true;
    });
    appNotifier->post(N::portalUpdateFromApp);
    // Heard, and left queued: this thread's event loop does not run until the tap.
    const QDeadlineTimer deadline(30000);
    // QTest::qWaitFor() would not do here, since it runs the event loop and could deliver the
    // queued notification before the tap. Sleeping keeps it waiting behind the tap, which is the
    // order this test needs.
    while (keyboardHears->isEmpty() && !deadline.hasExpired())
        QThread::msleep(5); // the pace of the look, not a wait for the answer
    ASSERT_FALSE(keyboardHears->isEmpty());

    controller.actionButtonTapped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.toolbarManager().actionState() == ActionState::ready; }, 30000))
        << "the key stays " << rawValue(controller.toolbarManager().actionState()).toStdString();
    // The two pings show that the old notification, handled only after the tap, did not end the
    // wait for an answer. Had it counted as one, no probe would have followed and the key would
    // have stayed on working.
    EXPECT_EQ(awaitPosted(3), (QList<N>{N::toggleRecording, N::ping, N::ping}));
    const PortalState state = appPortal->read();
    EXPECT_EQ(state.recordingState, RecordingState::ready);
    EXPECT_FALSE(state.hasCaptureSession);
}

// The key takes no taps while it waits on the transcript, so it asks on its own whether the app
// is still there.
TEST_F(ToolbarManagerTest, AKeyWaitingOnATranscriptComesBackWhenTheAppDiesAndSaysTheTakeFailed)
{
    timing.workingCheckInterval = std::chrono::milliseconds(60);
    timing.noticeVisible = std::chrono::minutes(10);
    writeState([](PortalState &s) {
        s.recordingState = RecordingState::processing;
        s.hasCaptureSession = true;
    });
    std::atomic<bool> alive = true;
    std::atomic<int> answered = 0;
    QObject::connect(appNotifier.get(), &sonavra::DarwinNotifier::received, appNotifier.get(), [&](N kind) {
        if (kind == N::ping && alive) {
            appNotifier->post(N::pong);
            ++answered;
        }
    });
    SonaToolbarManager &toolbar = makeManager();
    // The regular check runs only while the keyboard is visible. A later test leaves this call out
    // and sees no pings.
    toolbar.setViewVisible(true);
    ASSERT_EQ(toolbar.actionState(), ActionState::working);
    // Answered, again and again: the take goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered >= 3; }, 30000));
    EXPECT_EQ(toolbar.actionState(), ActionState::working);
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::processing);
    EXPECT_FALSE(toolbar.hasNotice());

    // From here on the handler stays connected but lets the pings go unanswered. No tap follows,
    // so the return to ready can only come from the manager's own regular check.
    alive = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar.actionState() == ActionState::ready; }, 30000));
    EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::modeSwitcher);
    EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Something went wrong"));
    const PortalState state = appPortal->read();
    EXPECT_EQ(state.recordingState, RecordingState::ready);
    EXPECT_FALSE(state.hasCaptureSession);
}

// The app holds its instance lock for its life; one killed under a take answers neither the stop
// nor Cancel, so the key looks at the lock while it shows the take and does not wait for a tap.
TEST_F(ToolbarManagerTest, AKeyShowingATakeComesBackOnceTheAppIsGoneAndTheNextTapStartsIt)
{
    timing.appCheckInterval = std::chrono::milliseconds(40);
    // The regular ping check is put far out of reach, so that only the look at the lock, every 40
    // ms, can bring the key back in this test.
    timing.workingCheckInterval = std::chrono::minutes(10);
    timing.noticeVisible = std::chrono::minutes(10);
    const QString socket = sonavra::AppInstance::socketPath(dirs.container(), runtime);
    const struct
    {
        const char *name;
        RecordingState state;
        ActionState shown;
    } table[] = {
        {"recording", RecordingState::recording, ActionState::recording},
        {"transcribing", RecordingState::processing, ActionState::working},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        // The test holds the lock in the app's place. A flock() belongs to the opened file and not
        // to the process, so another open() of the same file meets it as held even from inside
        // this process. O_CLOEXEC keeps a started program from inheriting the descriptor, which
        // would hold the lock beyond the close() below.
        const int lock = ::open(QFile::encodeName(socket + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        writeState([&](PortalState &s) {
            s.recordingState = row.state;
            s.hasCaptureSession = true;
        });
        std::atomic<int> looks = 0;
        SonaToolbarManager &toolbar = makeManager();
        // The check is handed over before the keyboard becomes visible, so the watch uses it from
        // its first look. The counter lets the test see that looks really take place.
        toolbar.setAppIsRunning([&] {
            ++looks;
            return sonavra::AppInstance::isRunning(socket);
        });
        toolbar.setViewVisible(true);
        // Three looks must have happened before the state is compared; otherwise the take could
        // seem to be kept merely because nobody had looked yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return looks >= 3; }, 30000));
        EXPECT_EQ(toolbar.actionState(), row.shown) << "a running app keeps its take";
        EXPECT_FALSE(toolbar.hasNotice());

        ::close(lock); // what the kernel does for a killed app
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar.actionState() == ActionState::ready; }, 30000));
        EXPECT_EQ(toolbar.auxiliaryState(), AuxiliaryState::modeSwitcher) << "Cancel goes with the take";
        EXPECT_EQ(toolbar.noticeText(), QStringLiteral("Something went wrong"));
        const PortalState state = appPortal->read();
        EXPECT_EQ(state.recordingState, RecordingState::ready);
        EXPECT_FALSE(state.hasCaptureSession);

        int opened = 0;
        toolbar.actionButtonTapped([&] { ++opened; });
        EXPECT_EQ(opened, 1) << "the next tap starts the app";
        EXPECT_EQ(toolbar.actionState(), ActionState::recording);
        // The app it started takes its lock only once it is under way; meanwhile the take stands.
        run(300); // watched for a while
        EXPECT_EQ(toolbar.actionState(), ActionState::recording);
        posted();
    }
}

// A Cancel the killed app never heard leaves its capture session in the shared state: the start
// tap asks the app for the take only when it runs, and starts it otherwise.
TEST_F(ToolbarManagerTest, AStartTapOverACaptureSessionAsksTheAppOnlyWhenItRuns)
{
    // The wait for a reaction cannot end within the test, so the choice between asking and opening
    // has to be made at the tap itself and not after unanswered pings.
    timing.appReactionWait = std::chrono::minutes(10);
    const QString socket = sonavra::AppInstance::socketPath(dirs.container(), runtime);
    const struct
    {
        const char *name;
        bool running;
        QList<N> posted;
    } table[] = {
        {"the app runs", true, {N::toggleRecording}},
        {"the app was killed", false, {N::portalUpdateFromKeyboard}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const int lock = ::open(QFile::encodeName(socket + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        // The lock file exists in both rows and only the lock on it differs. A file left behind by
        // a killed app must not count as a running one.
        if (row.running) {
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        }
        writeState([](PortalState &s) {
            s.recordingState = RecordingState::ready;
            s.hasCaptureSession = true;
        });
        SonaToolbarManager &toolbar = makeManager();
        toolbar.setAppIsRunning([&] { return sonavra::AppInstance::isRunning(socket); });
        int opened = 0;
        toolbar.actionButtonTapped([&] { ++opened; });
        EXPECT_EQ(opened, row.running ? 0 : 1);
        EXPECT_EQ(awaitPosted(1), row.posted);
        const PortalState state = appPortal->read();
        EXPECT_EQ(state.recordingState, RecordingState::recording);
        // If the app is gone, the tap drops the session both in the shared state and in the
        // manager's own copy. The recording state is the same in both rows, as the take is asked
        // for either way.
        EXPECT_EQ(state.hasCaptureSession, row.running);
        EXPECT_EQ(toolbar.hasCaptureSession(), row.running);
        ::close(lock);
    }
}

TEST_F(ToolbarManagerTest, AHiddenKeyboardDoesNotWatchTheApp)
{
    timing.workingCheckInterval = std::chrono::milliseconds(20);
    writeState([](PortalState &s) { s.recordingState = RecordingState::processing; });
    SonaToolbarManager &toolbar = makeManager();
    // No setViewVisible(true) came before this. With a check due every 20 ms a visible keyboard
    // would have pinged during the wait and, with nobody answering, reset the take, so the key
    // would no longer show working.
    EXPECT_TRUE(posted(300).isEmpty()); // watched for a while
    EXPECT_EQ(toolbar.actionState(), ActionState::working);
}

// Cancel leaves the app's capture session in the shared state for a live app to reuse; an app
// that died leaves one nobody serves, and the next tap would ask nobody to record.
TEST_F(ToolbarManagerTest, ACancelTheAppNeverAnswersClearsItsCaptureSession)
{
    timing.appReactionWait = std::chrono::milliseconds(60);
    const struct
    {
        const char *name;
        bool answers;
    } table[] = {{"a live app", true}, {"an app that died", false}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        writeState([](PortalState &s) {
            s.recordingState = RecordingState::recording;
            s.hasCaptureSession = true;
        });
        SonaToolbarManager &toolbar = makeManager();
        toolbar.cancelTapped();
        // The app's announcement has to end the check that the cancel began and leave the session
        // in place. A later start tap can then ask the app to record without opening it.
        if (row.answers) {
            // The app's cancel ends in its ready state, which it announces.
            writeState([](PortalState &s) { s.recordingState = RecordingState::ready; });
            toolbar.handle(N::portalUpdateFromApp);
            EXPECT_EQ(awaitPosted(1, 300), QList<N>{N::cancel}); // no probe follows: watched for a while
            EXPECT_TRUE(appPortal->read().hasCaptureSession);
            continue;
        }
        // The session is what has to be waited for. The recording state is ready from the moment
        // of the cancel, so it would not show whether the pings had already failed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !appPortal->read().hasCaptureSession; }, 30000));
        EXPECT_EQ(awaitPosted(3), (QList<N>{N::cancel, N::ping, N::ping}));
        EXPECT_EQ(appPortal->read().recordingState, RecordingState::ready);
        EXPECT_FALSE(toolbar.hasCaptureSession());
        EXPECT_FALSE(toolbar.hasNotice()) << "the user ended the take";
        int opened = 0;
        toolbar.actionButtonTapped([&] { ++opened; });
        EXPECT_EQ(opened, 1) << "the next tap starts the app";
        posted();
    }
}

TEST_F(ToolbarManagerTest, AnAppThatReactsToATapIsNotProbed)
{
    timing.appReactionWait = std::chrono::milliseconds(60);
    writeState([](PortalState &s) {
        s.recordingState = RecordingState::recording;
        s.hasCaptureSession = true;
    });
    SonaToolbarManager &toolbar = makeManager();
    toolbar.actionButtonTapped({});
    // The tap has already written processing, so this write brings no new value. What counts as
    // the app's reaction is the notification handled next; without it two pings would follow, as
    // in the table of unanswered taps.
    writeState([](PortalState &s) { s.recordingState = RecordingState::processing; });
    toolbar.handle(N::portalUpdateFromApp);
    EXPECT_EQ(awaitPosted(1, 300), QList<N>{N::toggleRecording}); // no probe follows: watched for a while
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::processing);
}

TEST_F(ToolbarManagerTest, TheAppTheKeyboardJustStartedIsGivenTimeToAnswer)
{
    timing.appReactionWait = std::chrono::milliseconds(60);
    SonaToolbarManager &toolbar = makeManager();
    toolbar.actionButtonTapped([] {});
    // The keyboard appears again (the field got the focus back) before the app is up.
    sonavra::test::await(toolbar.validateSharedState());
    // Nobody answers in this test, so an ordinary check would have reset the take here. Having
    // just opened the app, the manager lets the silence pass. The same call further down, after
    // one word from the app, ends in the reset.
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::recording);
    EXPECT_EQ(toolbar.actionState(), ActionState::recording);

    // Once the app has spoken, a silence counts again.
    toolbar.handle(N::portalUpdateFromApp);
    sonavra::test::await(toolbar.validateSharedState());
    EXPECT_EQ(appPortal->read().recordingState, RecordingState::ready);
    EXPECT_EQ(toolbar.actionState(), ActionState::ready);
}

} // namespace
} // namespace keyboard::test
