/*
 * Drives an AppController through notifications, links, intents and state changes, and checks what
 * it asks of a scripted recorder, which windows or URLs it opens and which way back it shows. The
 * controller works on the fixture's portal, modes, settings and activities through pointers, so a
 * test steers it by changing those objects between calls. A typical keyboard test writes the host
 * into the portal, awaits a link or notification and then reads the return state. The scripted
 * recorder tells nobody when its state changes, so tests call recorderStateChanged themselves
 * where the controller has to notice.
 */
#include "foundation/records/Settings.h"
#include "models/ModelManager.h"
#include "shell/app/AppController.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/KeyboardPresence.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/app/ToggleRecordingIntent.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/ModeSecrets.h"
#include "shell/stores/SettingsManager.h"

#include "support/Await.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace sonavra;

namespace {

// Saving reports success but keeps nothing, and reading finds nothing, so the mode manager runs
// without a real secret store and no test can depend on a saved value.
class NoSecrets : public ModeSecrets
{
public:
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    bool save(const QString &, const QString &) override { return true; }
    void remove(const QString &) override {}
};

// A recorder that follows the state rules and records what it was asked.
class ScriptedRecorder : public RecorderControl
{
public:
    RecordingState recordingState() const override { return state; }
    bool hasCaptureSession() const override { return session; }
    std::optional<RecordingError> error() const override { return failure; }

    QCoro::Task<void> start(InvocationSource source) override
    {
        // Logged before the hold below, so a test can see that a start was asked for while the
        // state is still the old one.
        calls << QStringLiteral("start");
        sources << source;
        // A first start that loads its models and opens the microphone.
        while (holdsStart)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        // State and session change only after the hold. Until then a second toggle would still
        // find the recorder ready.
        state = RecordingState::recording;
        session = true;
        co_return;
    }
    // Leaves the session open; only releaseMic closes it. The two log entries differ so that a
    // test can tell a stop that waits for its text from one that does not.
    QCoro::Task<std::optional<QString>> stop(bool waitForResult) override
    {
        calls << (waitForResult ? QStringLiteral("stop(wait)") : QStringLiteral("stop"));
        state = RecordingState::complete;
        if (!waitForResult)
            co_return std::nullopt;
        // An empty text counts as no result, so clearing the text field makes a waiting stop
        // return nullopt.
        co_return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    void pause() override
    {
        // The call is logged even when the state check below ignores it, so the log shows requests
        // and the state shows their effect. The same holds for resume.
        calls << QStringLiteral("pause");
        if (state == RecordingState::recording)
            state = RecordingState::paused;
    }
    void resume() override
    {
        calls << QStringLiteral("resume");
        if (state == RecordingState::paused)
            state = RecordingState::recording;
    }
    // Leaves the state untouched, unlike cancelFromKeyboard, which returns to ready. Calling the
    // wrong one therefore shows both in the log and in the state.
    QCoro::Task<void> cancel() override
    {
        calls << QStringLiteral("cancel");
        co_return;
    }
    QCoro::Task<void> cancelFromKeyboard() override
    {
        calls << QStringLiteral("cancelFromKeyboard");
        state = RecordingState::ready;
        co_return;
    }
    // Goes to ready from any state, also from complete, and is the one call that ends the session.
    QCoro::Task<void> releaseMic() override
    {
        calls << QStringLiteral("releaseMic");
        session = false;
        state = RecordingState::ready;
        co_return;
    }
    QCoro::Task<std::optional<QString>> transcribeFile(QString path) override
    {
        calls << QStringLiteral("transcribeFile");
        // The real recorder hops to its own executor before it turns busy.
        if (suspendsBeforeBusy)
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        // With suspendsBeforeBusy set, the recorder looks ready for the first 20 ms of the call
        // and busy for the next 20 ms. A caller that checks only the state can slip in during the
        // first stretch.
        state = RecordingState::processing;
        if (suspendsBeforeBusy)
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        // The copy is deleted at the end of the work, with no suspension between this and the
        // return to ready. Once a test sees the file gone, the call has finished its work.
        QFile::remove(path);
        state = RecordingState::ready;
        co_return storedText;
    }

    RecordingState state = RecordingState::ready;
    bool session = false;
    // Independent of the state and never cleared by the recorder, so a test that sets it in a loop
    // must assign it on each pass.
    std::optional<RecordingError> failure;
    QString text = QStringLiteral("dictated text");
    bool suspendsBeforeBusy = false;
    bool holdsStart = false;
    // Nullopt means nothing was stored, while an empty string means a take was stored without
    // words; the share tests need both.
    std::optional<QString> storedText; // what transcribeFile stored
    QStringList calls;
    QList<InvocationSource> sources;
};

// The order of the members matters: dirs comes first because the portal, the modes and the
// activities build their paths from it. Controllers are locals of the tests, so they are destroyed
// before the members they point to.
class AppControllerFixture : public ::testing::Test
{
protected:
    // Shared copies are written straight into the container, and opening a file for writing does
    // not create its folder.
    void SetUp() override { QDir().mkpath(dirs.container()); }

    std::unique_ptr<AppController> make(bool withRecorder = true)
    {
        AppController::Dependencies deps;
        deps.portal = &portal;
        deps.settingsManager = &settings;
        deps.modelManager = &models;
        deps.modeManager = &modes;
        deps.recorder = withRecorder ? &recorder : nullptr;
        deps.liveActivityManager = &activities;
        // The URL is noted before the outcome is given, so a failed open appears in the list too.
        // The flag is read at each call, so a test can change it after the controller is made.
        deps.openURL = [this](QUrl url) -> QCoro::Task<bool> {
            opened << url;
            co_return openSucceeds;
        };
        // Flattens an event to one string, such as "switch_back.missing:com.example.unknown", so
        // that a list comparison checks the event and its host together.
        deps.reportEvent = [this](QString event, QVariantMap attributes) {
            reports << event + ":" + attributes.value("bundle_id").toString();
        };
        deps.containerRoot = dirs.container();
        // Copied here, so a test must assign the member before it calls make; a later change would
        // not reach the controller.
        deps.keyboardIsRunning = keyboardIsRunning;
        // Short, so that the test whose keyboard vanishes does not have to wait long for the next
        // check.
        deps.keyboardCheckInterval = std::chrono::milliseconds(20);
        return std::make_unique<AppController>(std::move(deps));
    }

    // A desktop that raises program windows by name, as X11 does.
    std::unique_ptr<AppController> makeOnDesktop()
    {
        auto controller = make();
        // Installing a raiser is the only difference from make. The program name is noted even
        // when the raise is set to fail, and the result flag is read at each call.
        controller->setHostWindowRaiser([this](QString program) {
            raised << program;
            return raiseSucceeds;
        });
        return controller;
    }

    // Stands in for the keyboard's request by writing its source into the portal. A host of
    // nullopt is a keyboard that does not know which program it types into.
    void keyboardAsks(std::optional<QString> host)
    {
        portal.update(false, [&](PortalState &state) { state.source = InvocationSource::keyboard(host); });
    }

    QString sharedCopy()
    {
        // Gives a name such as "shared_audio_<uuid>_jfk.wav" inside the container. The fresh UUID
        // keeps two copies made in one test apart.
        const QString path = dirs.container() + "/shared_audio_" + QUuid::createUuid().toString(QUuid::WithoutBraces)
                             + "_jfk.wav";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Four bytes are enough, because the scripted recorder never decodes the file and only
        // deletes it. The file is closed when the function returns, before the caller uses the
        // path.
        file.write("RIFF");
        return path;
    }

    sonavra::test::IsolatedDirs dirs;
    Portal portal{Portal::Source::app, dirs.container() + "/appState.json", nullptr};
    SettingsManager settings{Settings{}, false};
    ModelManager models{ModelManager::Dependencies{}};
    ModeManager modes{&portal, dirs.path() + "/modes", std::make_shared<NoSecrets>(), 0};
    // The enabled check reads the flag through the fixture each time it is called, so a test can
    // switch activities off and on with the same manager.
    LiveActivityManager activities{LiveActivityManager::Dependencies{ActivityCenter(dirs.container(), [] {}),
                                                                     [this] { return activitiesEnabled; },
                                                                     &Clock::system(), std::chrono::milliseconds(5)}};
    ScriptedRecorder recorder;
    std::function<bool()> keyboardIsRunning;
    bool activitiesEnabled = true;
    bool openSucceeds = true;
    bool raiseSucceeds = true;
    QList<QUrl> opened;
    QStringList raised;
    QStringList reports;
};

} // namespace

TEST_F(AppControllerFixture, StartupRunsOnceForConcurrentCallersAndSyncsModeKeys)
{
    auto controller = make();
    activities.requestActivity(); // left over from an earlier run
    QSignalSpy done(controller.get(), &AppController::didInitializeChanged);
    bool first = false, second = false;
    auto call = [](AppController *c, bool *flag) -> QCoro::Task<void> {
        co_await c->initialize();
        *flag = true;
    };
    // A QCoro task runs as soon as it is called, up to its first suspension. Both calls are
    // therefore made before either is awaited, which lets the second meet a startup that may still
    // be under way.
    QCoro::Task<void> a = call(controller.get(), &first);
    QCoro::Task<void> b = call(controller.get(), &second);
    sonavra::test::await(std::move(a));
    sonavra::test::await(std::move(b));
    EXPECT_TRUE(first && second);
    // Both callers return, yet the signal came once: the second caller shared the first startup
    // instead of running another.
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(controller->didInitialize());
    EXPECT_FALSE(modes.modes().isEmpty());
    QStringList keys;
    for (const Mode &mode : modes.modes())
        keys << mode.key;
    // Compared as lists, so the keys in the settings must follow the order of the modes too.
    EXPECT_EQ(settings.settings().modeKeys, keys);
    EXPECT_TRUE(activities.center().activities().isEmpty());
    // A call after the startup has finished must not run it again either, so the signal count
    // stays at one.
    sonavra::test::await(controller->initialize());
    EXPECT_EQ(done.count(), 1);
}

TEST_F(AppControllerFixture, TestHostSkipsTheStartup)
{
    AppController::Dependencies deps;
    deps.portal = &portal;
    deps.settingsManager = &settings;
    deps.modelManager = &models;
    deps.modeManager = &modes;
    deps.skipInitialization = true;
    AppController controller(std::move(deps));
    // The call still completes when startup is skipped. The empty mode list shows that the loading
    // did not happen, not just that the flag stayed false.
    sonavra::test::await(controller.initialize());
    EXPECT_FALSE(controller.didInitialize());
    EXPECT_TRUE(modes.modes().isEmpty());
}

TEST_F(AppControllerFixture, KeyboardToggleStartsThenStopsWithoutWaiting)
{
    auto controller = make();
    keyboardAsks(QStringLiteral("com.apple.mobilecal"));
    sonavra::test::await(controller->handle(DarwinNotification::toggleRecording));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(recorder.sources.size(), 1);
    EXPECT_EQ(recorder.sources[0], InvocationSource::keyboard(QStringLiteral("com.apple.mobilecal")));
    sonavra::test::await(controller->handle(DarwinNotification::toggleRecording));
    // The same notification gives a start from ready and a stop from recording. The entry is
    // "stop" and not "stop(wait)", so the handler did not ask for the text.
    EXPECT_EQ(recorder.calls, (QStringList{"start", "stop"}));
    sonavra::test::await(controller->handle(DarwinNotification::pasteInsertFailed));
    // A failed paste is no request to the recorder, so the log keeps its two entries.
    EXPECT_EQ(recorder.calls.size(), 2);
}

TEST_F(AppControllerFixture, KeyboardCancelRunsTheCancelProcedure)
{
    auto controller = make();
    // Set by hand to a take that is already being transcribed, so the cancel has to work after the
    // capture has ended as well.
    recorder.state = RecordingState::processing;
    sonavra::test::await(controller->handle(DarwinNotification::cancel));
    EXPECT_EQ(recorder.calls, QStringList{"cancelFromKeyboard"});
    EXPECT_EQ(recorder.state, RecordingState::ready);
}

TEST_F(AppControllerFixture, ReturnUrlFollowsTheHostTable)
{
    auto controller = make();
    struct Case
    {
        std::optional<QString> host;
        bool found;
        int reports;
    };
    keyboardAsks(QStringLiteral("com.apple.mobilecal"));
    EXPECT_EQ(controller->returnURL(), QUrl("calshow://"));
    keyboardAsks(QStringLiteral("com.example.unknown"));
    EXPECT_FALSE(controller->returnURL());
    // A named host without a link is reported, so that the missing entry can be noticed.
    EXPECT_EQ(reports, QStringList{"switch_back.missing:com.example.unknown"});
    // Neither a keyboard without a host nor a shortcut has a name to report. Both give no URL, and
    // the count of reports stays at the one from the unknown host.
    keyboardAsks(std::nullopt);
    EXPECT_FALSE(controller->returnURL());
    portal.update(false, [](PortalState &s) { s.source = InvocationSource::shortcut(); });
    EXPECT_FALSE(controller->returnURL());
    EXPECT_EQ(reports.size(), 1);
}

// The keyboard asks whether the app is there a second after a tap the app has not answered; a
// start still under way must not keep that look unanswered, or the keyboard opens the app again
// with its link and the link's toggle stops the take it just asked for.
TEST_F(AppControllerFixture, TheKeyboardsLookIsAnsweredWhileATakeIsStartingAndRequestsStayInOrder)
{
    const QString runtime = dirs.path() + "/run";
    QDir().mkpath(runtime);
    // Only the owner may enter the folder, as is usual for a runtime directory on Linux.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString host = QStringLiteral("com.Corvane.sonavra-ios");
    // The two ends share host, container and runtime folder and differ in the kinds they observe,
    // so what one posts reaches the other as it would between two programs.
    DarwinNotifier appSide(DarwinNotifier::appObservedKinds(), host, dirs.container(), runtime);
    DarwinNotifier keyboardSide(DarwinNotifier::keyboardObservedKinds(), host, dirs.container(), runtime);
    // Opened before anything is posted, so the pong cannot arrive while nobody is collecting
    // events.
    std::unique_ptr<DarwinEventStream> heard = keyboardSide.events();
    // Built by hand because make sets no notifier, and here the requests have to come in through
    // one.
    AppController::Dependencies deps;
    deps.portal = &portal;
    deps.settingsManager = &settings;
    deps.modelManager = &models;
    deps.modeManager = &modes;
    deps.recorder = &recorder;
    deps.notifier = &appSide;
    deps.containerRoot = dirs.container();
    AppController controller(std::move(deps));
    keyboardAsks(QStringLiteral("gtk-field"));

    recorder.holdsStart = true;
    keyboardSide.post(DarwinNotification::toggleRecording);
    // Waits until the start is logged and so held in its loop. Only then is the ping certain to
    // meet a start under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.contains("start"); }, 30000));
    keyboardSide.post(DarwinNotification::ping);
    // Empties the stream on each poll and drops events other than the pong. False means only that
    // none has come yet, and qWaitFor asks again after running the event loop.
    const auto pong = [&] {
        while (const std::optional<DarwinNotification> event = heard->take()) {
            if (*event == DarwinNotification::pong)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(pong, 30000)) << "the look waits for the start";
    // The stop that came during the start follows it.
    keyboardSide.post(DarwinNotification::toggleRecording);
    QTest::qWait(100); // given time to overtake the start, which it must not
    EXPECT_EQ(recorder.calls, QStringList{"start"});
    // Now the start reaches recording, and the waiting toggle becomes a stop. Had the toggle been
    // handled during the hold, it would have found the recorder ready and logged a second start.
    recorder.holdsStart = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 2; }, 30000));
    EXPECT_EQ(recorder.calls, (QStringList{"start", "stop"}));
}

TEST_F(AppControllerFixture, OpenedFromKeyboardReturnsToTheHostOrAsksTheUser)
{
    auto controller = make();
    keyboardAsks(QStringLiteral("com.apple.mobilecal"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("calshow://")});
    EXPECT_EQ(controller->returnState(), AppController::ReturnState::automatic);

    // The link toggles, so the recorder is put back to ready to make the next link start a take
    // again instead of stopping this one.
    recorder.state = RecordingState::ready;
    openSucceeds = false;
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    // The host has a link but opening it failed, so the user is asked to go back by hand.
    EXPECT_EQ(controller->returnState(), AppController::ReturnState::manual);

    // A toggle that leaves the recorder idle clears the way back.
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    EXPECT_FALSE(controller->returnState());

    // The last link left the recorder complete, so this one starts a new take. An unknown host has
    // no link to try, and the way back is manual at once.
    keyboardAsks(QStringLiteral("com.example.unknown"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    EXPECT_EQ(controller->returnState(), AppController::ReturnState::manual);
}

TEST_F(AppControllerFixture, OnADesktopTheHostProgramsWindowComesBackAtTheStartAndTheEndOfTheTake)
{
    auto controller = makeOnDesktop();
    keyboardAsks(QStringLiteral("gtk-field"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    EXPECT_EQ(raised, QStringList{"gtk-field"});
    // With a raiser installed the window comes back through it, and no URL is opened for the same
    // host.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << "a desktop program is no missing entry of the link table";
    EXPECT_EQ(controller->returnState(), AppController::ReturnState::automatic);

    // Still capturing: nothing more. The stop came from the field of another program.
    controller->recorderStateChanged();
    EXPECT_EQ(raised.size(), 1);
    // The host changes between start and stop, so the end of the take must use the portal's
    // present source and not the one remembered from the start.
    keyboardAsks(QStringLiteral("gedit"));
    sonavra::test::await(controller->handle(DarwinNotification::toggleRecording));
    controller->recorderStateChanged();
    EXPECT_EQ(raised, (QStringList{"gtk-field", "gedit"}));
    // A second notice of the same finished state must not raise the window again and pull it in
    // front of what the user has since turned to.
    controller->recorderStateChanged();
    EXPECT_EQ(raised.size(), 2) << "raised once at the end";
    EXPECT_FALSE(controller->returnState()) << "the cover went with the take";
}

// The cover promises the way back for as long as the keyboard's take runs: once it ends, stopped
// or cancelled on the keyboard, the app's window shows the home screen again.
TEST_F(AppControllerFixture, TheCoverGoesWhenTheKeyboardsTakeEnds)
{
    const struct
    {
        const char *name;
        bool onDesktop;
        DarwinNotification end;
    } table[] = {
        {"stopped, the host a link opens", false, DarwinNotification::toggleRecording},
        {"cancelled, the host a link opens", false, DarwinNotification::cancel},
        {"stopped, the host a window", true, DarwinNotification::toggleRecording},
        {"cancelled, the host a window", true, DarwinNotification::cancel},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        // The recorder is shared by all rows: a stop leaves it complete and a cancel leaves it
        // ready. Each row sets it back so that the link starts a take.
        recorder.state = RecordingState::ready;
        auto controller = row.onDesktop ? makeOnDesktop() : make();
        keyboardAsks(row.onDesktop ? QStringLiteral("gtk-field") : QStringLiteral("com.apple.mobilecal"));
        sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
        controller->recorderStateChanged();
        ASSERT_EQ(controller->returnState(), AppController::ReturnState::automatic) << "shown while it records";
        // Showing the app's window during the take must not remove the cover; only the end of the
        // take may.
        controller->appDidBecomeActive();
        EXPECT_EQ(controller->returnState(), AppController::ReturnState::automatic);

        sonavra::test::await(controller->handle(row.end));
        // The scripted recorder sends no signal, so the test passes on the new state that the stop
        // or cancel left.
        controller->recorderStateChanged();
        EXPECT_FALSE(controller->returnState());
    }
}

// A cover whose take is over by the time the window comes up again goes then.
TEST_F(AppControllerFixture, AWindowShownAfterTheKeyboardsTakeEndedShowsNoCover)
{
    auto controller = makeOnDesktop();
    keyboardAsks(QStringLiteral("gtk-field"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    ASSERT_EQ(controller->returnState(), AppController::ReturnState::automatic);
    recorder.state = RecordingState::complete; // ended without the app being told of the change
    // recorderStateChanged is not called here, so the controller has to look at the recorder
    // itself when its window becomes active.
    controller->appDidBecomeActive();
    EXPECT_FALSE(controller->returnState());
}

// The keyboard program that started a take is killed under it: the take ends by itself and is
// kept as the app's own (nobody is left to type it), and the cover that promised the way back
// goes.
TEST_F(AppControllerFixture, ATakeWhoseKeyboardIsGoneEndsAndIsKeptAsTheAppsOwn)
{
    // Must be set before the controller is made, since make copies it. The check looks at the
    // container, where the presence object below stands for the running keyboard program.
    keyboardIsRunning = [&] { return KeyboardPresence::isRunning(dirs.container()); };
    auto keyboard = std::make_unique<KeyboardPresence>(dirs.container());
    ASSERT_TRUE(keyboard->isHeld());
    auto controller = makeOnDesktop();
    keyboardAsks(QStringLiteral("gtk-field"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    ASSERT_EQ(recorder.state, RecordingState::recording);
    controller->recorderStateChanged();
    ASSERT_EQ(controller->returnState(), AppController::ReturnState::automatic);

    // Dropping the presence is all that happens; no notification or link follows. The controller
    // has to find out through its own periodic check, which runs while qWaitFor turns the event
    // loop.
    keyboard.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.state == RecordingState::complete; }, 30000))
        << recorder.calls.join(",").toStdString();
    // A releaseMic entry would show a closed microphone, and a second stop would show that the
    // check went on acting after the take had ended.
    EXPECT_EQ(recorder.calls, (QStringList{"start", "stop"})) << "stopped once, its microphone kept";
    EXPECT_FALSE(controller->returnState()) << "the cover is gone";
    EXPECT_EQ(portal.read().source, InvocationSource::app()) << "no keyboard is left to type it";
    EXPECT_EQ(raised, QStringList{"gtk-field"}) << "no window is raised for a keyboard that is gone";
}

TEST_F(AppControllerFixture, AHostWindowThatCannotBeRaisedLeavesTheWayBackToTheUser)
{
    const struct
    {
        const char *name;
        bool failsAtStart;
    } table[] = {{"at the start", true}, {"at the end", false}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        recorder.state = RecordingState::ready;
        auto controller = makeOnDesktop();
        // Assigned for each row because the end of the row before left it false. The first row
        // fails from the start; the second raises the window once and fails only when the take
        // ends.
        raiseSucceeds = !row.failsAtStart;
        keyboardAsks(QStringLiteral("gtk-field"));
        sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
        EXPECT_EQ(controller->returnState(),
                  row.failsAtStart ? AppController::ReturnState::manual : AppController::ReturnState::automatic);
        raiseSucceeds = false;
        sonavra::test::await(controller->handle(DarwinNotification::toggleRecording));
        controller->recorderStateChanged();
        // A raise that works at the end clears the cover. One that fails keeps it as manual, even
        // though the take is over, so the user still learns to go back alone.
        EXPECT_EQ(controller->returnState(), AppController::ReturnState::manual);
    }
}

TEST_F(AppControllerFixture, ATakeStartedInTheAppRaisesNoOtherWindow)
{
    auto controller = makeOnDesktop();
    keyboardAsks(QStringLiteral("gtk-field"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://keyboard")));
    // The stop link (the activity's button) ends the take from outside the keyboard.
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://stop")));
    controller->recorderStateChanged();
    // The one entry is from the start of the take. The stop link is not a keyboard request, so its
    // end brings no window forward, and the cover goes all the same.
    EXPECT_EQ(raised, QStringList{"gtk-field"});
    EXPECT_FALSE(controller->returnState());
}

TEST_F(AppControllerFixture, StopLinkEndsTheSessionAndClearsTheWayBack)
{
    auto controller = make();
    controller->setReturnState(AppController::ReturnState::manual);
    keyboardAsks(QStringLiteral("com.apple.mobilecal"));
    sonavra::test::await(controller->handleDeepLink(QUrl("sonavra://stop")));
    // The recorder is ready here with no take running, and the link still makes both calls. The
    // order counts: the text is waited for before the microphone is given up.
    EXPECT_EQ(recorder.calls, (QStringList{"stop(wait)", "releaseMic"}));
    EXPECT_FALSE(controller->returnState());
    // The source is the app's own afterwards, so the keyboard host written above no longer decides
    // where the take belongs.
    EXPECT_EQ(portal.read().source, InvocationSource::app());
}

TEST_F(AppControllerFixture, LinksWithoutHostOrUnknownDoNothing)
{
    auto controller = make();
    // The action is the host part of the URL. The first link has only a path, the second an empty
    // host, and the third a host that names no action.
    for (const char *link : {"sonavra:record", "sonavra:///record", "sonavra://launch-missiles"})
        sonavra::test::await(controller->handleDeepLink(QUrl(link)));
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(AppControllerFixture, TranscribeFileTakesOnlySharedCopiesAndKeepsThemWhileBusy)
{
    auto controller = make();
    const QString outside = dirs.path() + "/precious.wav";
    QFile file(outside);
    file.open(QIODevice::WriteOnly);
    file.write("RIFF");
    file.close();
    // In order: no path at all, an empty path, a fitting name with no file behind it, and a file
    // that exists but lies outside the container.
    const QStringList refused = {
        "sonavra://transcribe-file",
        "sonavra://transcribe-file?path=",
        "sonavra://transcribe-file?path=" + dirs.container() + "/shared_audio_missing.wav",
        "sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(outside)),
    };
    for (const QString &link : refused)
        sonavra::test::await(controller->handleDeepLink(QUrl(link)));
    EXPECT_TRUE(recorder.calls.isEmpty());
    // The recorder deletes what it transcribes, so a path taken from outside would cost the user
    // the file itself.
    EXPECT_TRUE(QFile::exists(outside));

    const QString copy = sharedCopy();
    recorder.state = RecordingState::recording;
    sonavra::test::await(
        controller->handleDeepLink(QUrl("sonavra://transcribe-file?path=" + QUrl::toPercentEncoding(copy))));
    // A busy recorder gets no call and the copy stays, so the same link works below once the
    // recorder is ready.
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(QFile::exists(copy));

    recorder.state = RecordingState::ready;
    sonavra::test::await(
        controller->handleDeepLink(QUrl("sonavra://transcribe-file?path=" + QUrl::toPercentEncoding(copy))));
    EXPECT_EQ(recorder.calls, QStringList{"transcribeFile"});
    EXPECT_FALSE(QFile::exists(copy));
}

// Whoever handed the copy over learns what became of it: a stored take is never a refusal, so a
// sender that retries refusals stores nothing twice; what failed on the way goes with the text.
TEST_F(AppControllerFixture, AStoredShareAnswersWithItsTextAndWhatFailedOnTheWay)
{
    auto controller = make();
    const RecordingError rewrite(RecordingError::llmProcessingFailed, QStringLiteral("HTTP 500 Internal Server Error"));
    const RecordingError decoding(RecordingError::transcriptionFailed, QStringLiteral("no audio stream"));
    struct Case
    {
        const char *label;
        std::optional<QString> stored;
        std::optional<RecordingError> failure;
        bool ok;
        QString message;
        QString warning;
    };
    // Words decide whether the share succeeded. With words, an error becomes only a warning: "raw
    // words" is answered with ok and the failed rewrite beside it. Without words, stored or not,
    // the error's description is the message and the warning stays empty.
    const Case cases[] = {
        {"stored", QStringLiteral("hello there"), std::nullopt, true, "hello there", ""},
        {"stored, the rewrite failed", QStringLiteral("raw words"), rewrite, true, "raw words",
         "AI processing error: HTTP 500 Internal Server Error"},
        {"stored without words", QString(), RecordingError(RecordingError::noVoiceDetected), false,
         RecordingError(RecordingError::noVoiceDetected).localizedDescription(), ""},
        {"not stored", std::nullopt, decoding, false, decoding.localizedDescription(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        recorder.storedText = c.stored;
        recorder.failure = c.failure;
        const QString copy = sharedCopy();
        const AppController::LinkOutcome outcome = sonavra::test::await(
            controller->openLink(QUrl("sonavra://transcribe-file?path=" + QUrl::toPercentEncoding(copy))));
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.warning, c.warning);
    }
}

// A share program may reach the socket while the start is still retrying the copies an
// earlier run kept, and find its own copy among them: each copy is transcribed once.
TEST_F(AppControllerFixture, ACopyAskedForByALinkWhileKeptCopiesAreRetriedIsTranscribedOnce)
{
    auto controller = make();
    // Keeps the recorder looking ready for a moment after each call, so its state alone cannot
    // stop the second caller from taking the same copy.
    recorder.suspendsBeforeBusy = true;
    for (const bool linkFirst : {true, false}) {
        SCOPED_TRACE(linkFirst ? "the link first" : "the retry first");
        recorder.calls.clear();
        const QString copy = sharedCopy();
        const QString older = sharedCopy();
        const auto link = [&] {
            return controller->handleDeepLink(QUrl("sonavra://transcribe-file?path=" + QUrl::toPercentEncoding(copy)));
        };
        // The retry list holds the link's copy and an older one. Three requests thus meet two
        // files, and the right number of transcriptions is two.
        const auto retry = [&] { return controller->retryKeptShares({copy, older}); };
        // Each task runs at once up to its first suspension, so the first one has begun its work
        // before the second is called.
        QCoro::Task<void> first = linkFirst ? link() : retry();
        QCoro::Task<void> second = linkFirst ? retry() : link();
        sonavra::test::await(std::move(first));
        sonavra::test::await(std::move(second));
        // The recorder deletes a file as the last step of its work, so the missing older copy
        // shows that the retry got past the copy it shares with the link.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(older); }, 30000));
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_EQ(recorder.calls, (QStringList{"transcribeFile", "transcribeFile"}));
    }
}

TEST_F(AppControllerFixture, IntentStartsEmptyStopsWithTextAndSelectsTheMode)
{
    auto controller = make();
    sonavra::test::await(controller->initialize());
    ASSERT_FALSE(modes.modes().isEmpty());
    // Copied from an existing mode so that only key and name differ and the rest stays valid.
    Mode target = modes.modes().at(0);
    target.key = QStringLiteral("meeting-notes");
    target.name = QStringLiteral("Meeting Notes");
    modes.setModes(modes.modes() + QList<Mode>{target});
    // The name is given as "  MEETING NOTES ", so finding the mode takes a match that ignores case
    // and outer spaces.
    ToggleRecordingIntent intent{QStringLiteral("  ") + target.name.toUpper() + QStringLiteral(" "), false};
    // A start has no text yet, so the intent answers with an empty string and not with an error.
    EXPECT_EQ(sonavra::test::await(intent.perform(*controller, activities)), QString());
    EXPECT_EQ(modes.activeModeKey(), target.key);
    EXPECT_EQ(recorder.sources.at(0), InvocationSource::shortcut());

    ToggleRecordingIntent stop{QStringLiteral("no such mode"), true};
    // The recorder is recording, so this intent stops the take. The unknown mode name does not
    // matter then: nothing is thrown and the active mode stays as it was.
    EXPECT_EQ(sonavra::test::await(stop.perform(*controller, activities)), "dictated text");
    EXPECT_EQ(modes.activeModeKey(), target.key);
    EXPECT_EQ(recorder.calls, (QStringList{"start", "stop(wait)", "releaseMic"}));
}

TEST_F(AppControllerFixture, IntentRefusesToStartATakeInAModeThatIsNotThere)
{
    auto controller = make();
    sonavra::test::await(controller->initialize());
    const QString before = modes.activeModeKey();
    try {
        sonavra::test::await(ToggleRecordingIntent{QStringLiteral("Nope"), false}.perform(*controller, activities));
        // Reached only if perform returns normally; without it the test would pass when no error
        // is thrown.
        ADD_FAILURE() << "a take was started";
    } catch (const IntentError &error) {
        EXPECT_EQ(error.kind(), IntentError::Kind::unknownMode);
        EXPECT_EQ(error.localizedDescription(), "There is no mode named \"Nope\"");
    }
    // The name is checked before anything is changed, so neither a take nor a switch of mode is
    // left behind by the refusal.
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(modes.activeModeKey(), before);
}

TEST_F(AppControllerFixture, IntentRefusesWithoutLiveActivitiesAndPassesTakeErrors)
{
    auto controller = make();
    activitiesEnabled = false;
    // The refusal comes before the recorder is asked for anything, as the empty log shows.
    EXPECT_THROW(sonavra::test::await(ToggleRecordingIntent{}.perform(*controller, activities)), IntentError);
    EXPECT_TRUE(recorder.calls.isEmpty());

    activitiesEnabled = true;
    recorder.state = RecordingState::recording;
    recorder.failure = RecordingError(RecordingError::noVoiceDetected);
    // The recorder would return "dictated text" for this stop, yet its error is set as well. The
    // error wins and arrives as a RecordingError, not wrapped in an IntentError.
    EXPECT_THROW(sonavra::test::await(ToggleRecordingIntent{}.perform(*controller, activities)), RecordingError);
}
