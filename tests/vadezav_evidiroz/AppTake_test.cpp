// One take through the keyboard with the real app: the keyboard's dictation key is pressed on the
// private desktop (through XTEST, as a pointer would), the keyboard opens the app with its
// "keyboard" link, the app records speech played into the private PulseAudio sink, a second press
// stops the take, and the transcript lands in a real Qt field.
#include "support/keyboard/DesktopPointer.h"
#include "support/keyboard/FocusNewWindows.h"
#include "support/keyboard/KeyboardDesktop.h"

#include "platform/keyboardkit/X11Windows.h"

#include "foundation/records/Mode.h"
#include "support/PulseInput.h"
#include "support/SmallFileSystem.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>

#include <signal.h>

namespace keyboard::test {
namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class AppTakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        programLogStart = desktop.programLogSize();
        ASSERT_TRUE(QTest::qWaitFor([&] { return appPids().isEmpty(); }, 120000))
            << "an app of an earlier test still runs, and would take this test's start as a later start's request";
        desktop.resetState();
        sonavra::test::restorePulseMicrophone();
        // The app this test starts, and the one the keyboard starts with the desktop's homes.
        for (const QString &root : {dataRoot(), desktopDataRoot()}) {
            // A model that says a sentence with confidence: random weights may answer with a
            // single CJK character, which is rightly typed without a space.
            sonavra::test::writeSpeakingWhisperModel(root + "/support/ggml-tiny.bin", {},
                                                     QStringLiteral("and so my fellow"));
            sonavra::Mode mode = sonavra::Mode::defaultVoiceMode();
            mode.voiceModelID = QStringLiteral("tiny");
            QDir().mkpath(root + "/documents/modes");
            QFile file(root + "/documents/modes/" + mode.key + ".json");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(mode.toJson()).toJson());
        }
    }

    QString desktopDataRoot() const { return qEnvironmentVariable("SONAVRA_KEYBOARD_DESKTOP") + "/home/data/sonavra"; }

    void TearDown() override
    {
        // The keyboard and an app it started write to the daemon's log, which no test output
        // shows otherwise.
        if (HasFailure()) {
            std::cerr << "--- the keyboard's and its started app's output during this test:\n"
                      << desktop.programLog(programLogStart).toStdString() << "--- end of that output\n";
        }
        // An app the keyboard started is not this process's child. It holds its instance lock in
        // the desktop's runtime folder until its very end, also after its window has gone while
        // its quit ends a take or a model's load, which takes a while on a busy machine: one left
        // running would take the next test's start as a later start's request.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<pid_t> pids = appPids();
            if (pids.isEmpty())
                break;
            for (const pid_t pid : pids) {
                ::kill(pid, SIGTERM);
                if (!QTest::qWaitFor([&] { return processEnded(pid); }, 120000)) {
                    ::kill(pid, SIGKILL);
                    (void)QTest::qWaitFor([&] { return processEnded(pid); }, 30000);
                }
            }
        }
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
            app.waitForFinished(5000);
        }
        EXPECT_TRUE(appPids().isEmpty()) << "an app of this test still runs";
    }

    // The processes that hold an app's instance lock in the desktop's runtime folder.
    QList<pid_t> appPids() const
    {
        const QString prefix = desktop.runtime() + QStringLiteral("/sonavra-app-");
        QList<pid_t> pids;
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number || pid == ::getpid())
                continue;
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(entry));
            for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
                const QString target = fd.symLinkTarget();
                if (target.startsWith(prefix) && target.endsWith(QStringLiteral(".sock.lock"))) {
                    pids.append(pid);
                    break;
                }
            }
        }
        return pids;
    }

    QString dataRoot() const { return home.path() + "/data/sonavra"; }
    static QString recordings(const QString &root) { return root + "/documents/recordings"; }
    // The take folders under a data root; the desktop's keeps those of earlier runs.
    static QStringList takes(const QString &root)
    {
        return QDir(recordings(root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The app as a user runs it, offscreen, in the container and runtime folder the keyboard uses.
    void startApp()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("SONAVRA_RUNNING_TESTS");
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_CACHE_HOME", home.path() + "/cache");
        env.insert("SONAVRA_API_BASE_URL", "http://127.0.0.1:9");
        // The keyboard's runtime folder (the sound server has its own paths): the app's single-
        // instance socket and the notification channel must be where the keyboard looks.
        env.insert("XDG_RUNTIME_DIR", desktop.runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(SONAVRA_APP, {});
        ASSERT_TRUE(app.waitForStarted(5000));
    }

    // The dictation key: at the right end of the toolbar row.
    QPoint dictationKey(const QRect &window) const
    {
        const int toolbarHeight = 44;
        const int keyWidth = int(toolbarHeight * 1.8571860816944026);
        return {window.x() + window.width() - 4 - 14 - keyWidth / 2, window.y() + 4 + 10 + toolbarHeight / 2};
    }

    // The process of the app's window on the private desktop (its _NET_WM_PID).
    std::optional<qint64> appWindowPid() const
    {
        const QProcessEnvironment environment = desktop.clientEnvironment();
        qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
        xcb_connection_t *c = xcb_connect(environment.value("DISPLAY").toUtf8().constData(), nullptr);
        std::optional<qint64> found;
        if (!xcb_connection_has_error(c)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            auto pidAtom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
            auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
            for (int i = 0; tree && pidAtom && i < xcb_query_tree_children_length(tree) && !found; ++i) {
                const xcb_window_t window = xcb_query_tree_children(tree)[i];
                auto cls = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
                const bool app = cls
                                 && QByteArray(static_cast<const char *>(xcb_get_property_value(cls)),
                                               xcb_get_property_value_length(cls))
                                        .startsWith("sonavra-ios");
                std::free(cls);
                if (!app)
                    continue;
                auto pid = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, window, pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
                if (pid && xcb_get_property_value_length(pid) == 4)
                    found = *static_cast<const uint32_t *>(xcb_get_property_value(pid));
                std::free(pid);
            }
            std::free(tree);
            std::free(pidAtom);
        }
        xcb_disconnect(c);
        return found;
    }

    // Whether the app's mapped window is stacked above the program's (the root's children go
    // from the bottom up).
    bool appWindowCovers(const QByteArray &program) const
    {
        const QProcessEnvironment environment = desktop.clientEnvironment();
        xcb_connection_t *c = xcb_connect(environment.value("DISPLAY").toUtf8().constData(), nullptr);
        int app = -1, host = -1;
        if (!xcb_connection_has_error(c)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
            for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
                const xcb_window_t window = xcb_query_tree_children(tree)[i];
                auto attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
                const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
                auto cls = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
                const QByteArray name = cls ? QByteArray(static_cast<const char *>(xcb_get_property_value(cls)),
                                                         xcb_get_property_value_length(cls))
                                            : QByteArray();
                std::free(cls);
                if (viewable && name.startsWith("sonavra-ios"))
                    app = i;
                else if (viewable && name.startsWith(program))
                    host = i;
            }
            std::free(tree);
        }
        xcb_disconnect(c);
        return app >= 0 && host >= 0 && app > host;
    }

    bool waitForTake(int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                const sonavra::PortalState s = desktop.portal().read();
                return s.recordingState == sonavra::RecordingState::recording && s.hasCaptureSession;
            },
            timeoutMs);
    }

    QString stateText()
    {
        return QString::fromUtf8(QJsonDocument(desktop.portal().read().toJson()).toJson(QJsonDocument::Compact));
    }

    QTemporaryDir home;
    KeyboardDesktop desktop;
    qint64 programLogStart = 0;
    QProcess app;
};

TEST_F(AppTakeTest, ATakeStartedAndStoppedOnTheKeyboardLandsInTheQtField)
{
    sonavra::DarwinNotifier listener(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                     QStringLiteral("com.Corvane.sonavra-ios"), desktop.container(), desktop.runtime());
    QStringList heard;
    QObject::connect(&listener, &sonavra::DarwinNotifier::received, &listener,
                     [&](sonavra::DarwinNotification n) { heard << sonavra::rawValue(n); });
    startApp();
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    std::optional<QRect> window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = pointer.keyboardWindow()).has_value(); }, 30000));

    pointer.click(dictationKey(*window));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const sonavra::PortalState s = desktop.portal().read();
            return s.recordingState == sonavra::RecordingState::recording && s.hasCaptureSession;
        },
        30000))
        << "the app did not start the take the keyboard asked for; shared state: "
        << QJsonDocument(desktop.portal().read().toJson()).toJson(QJsonDocument::Compact).toStdString()
        << " heard: " << heard.join(",").toStdString() << " keyboard window " << window->x() << "," << window->y()
        << " " << window->width() << "x" << window->height();
    EXPECT_EQ(desktop.portal().read().source.kind(), sonavra::InvocationSource::Kind::keyboard);
    // The stop comes once the take has heard all of the speech, not when the player is done.
    ASSERT_TRUE(sonavra::test::playIntoTake(jfk, recordings(dataRoot())));

    pointer.click(dictationKey(*window));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.portal().read().recordingState != sonavra::RecordingState::recording; }, 30000))
        << "the second press did not end the take";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            field.waitForText(QStringLiteral("never"), 50);
            return field.text().size() > QStringLiteral("Notes. ").size();
        },
        120000))
        << "field holds: " << field.text().toStdString();
    EXPECT_TRUE(field.text().startsWith(QStringLiteral("Notes. "))) << field.text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.portal().read().pendingResult.has_value(); }, 30000));
}

// The keyboard starts the app itself from a GTK field, on a desktop whose window manager focuses
// new windows that do not ask otherwise. The app's window leaves the focus in the field, the take
// ends with the text in it and its window active; then the app is killed in the middle of the
// next take, and the key recovers and starts it again.
TEST_F(AppTakeTest, ATakeThatStartsTheAppEndsBackInTheFieldAndSurvivesTheAppsDeath)
{
    const QProcessEnvironment environment = desktop.clientEnvironment();
    qputenv("DISPLAY", environment.value("DISPLAY").toUtf8());
    qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
    FocusNewWindows windowManager(environment);
    ASSERT_FALSE(appWindowPid().has_value()) << "an app is still running";
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(
        field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD, QStringLiteral("Notes.")}, environment))
        << field.errors().toStdString();
    DesktopPointer pointer(environment);
    std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());
    const auto fieldIsActive = [] {
        return sonavra::keyboardkit::activeWindowProgram() == QStringLiteral("gtk-field");
    };
    const QStringList earlier = takes(desktopDataRoot());

    pointer.click(dictationKey(*window));
    ASSERT_TRUE(waitForTake(90000)) << "the app the keyboard started did not record: " << stateText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return appWindowPid().has_value(); }, 30000));
    EXPECT_EQ(windowManager.focusedCount(), 1) << "the app's window took the focus from the field";
    EXPECT_FALSE(appWindowCovers("gtk-field")) << "the app's window lies over the field";
    EXPECT_TRUE(QTest::qWaitFor(fieldIsActive, 30000))
        << "active: " << sonavra::keyboardkit::activeWindowProgram().value_or("none").toStdString();
    ASSERT_TRUE((window = pointer.waitForKeyboardWindow()).has_value()) << "the keyboard is gone from the field";
    ASSERT_TRUE(sonavra::test::playIntoTake(jfk, recordings(desktopDataRoot()), 30000, earlier));

    pointer.click(dictationKey(*window));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            field.waitForText(QStringLiteral("never"), 50);
            return field.text().size() > QStringLiteral("Notes. ").size();
        },
        120000))
        << "field holds: " << field.text().toStdString();
    EXPECT_TRUE(field.text().startsWith(QStringLiteral("Notes. "))) << field.text().toStdString();
    EXPECT_TRUE(fieldIsActive());

    // The next take; the app dies in the middle of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.portal().read().recordingState != sonavra::RecordingState::processing; }, 60000));
    ASSERT_TRUE((window = pointer.waitForKeyboardWindow()).has_value());
    const QStringList beforeNext = takes(desktopDataRoot());
    pointer.click(dictationKey(*window));
    ASSERT_TRUE(waitForTake(30000)) << stateText().toStdString();
    // The shared state says "recording" as soon as the keyboard asked, and the capture session
    // stays from the take before: the app records once the new take's audio reaches the disk.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sonavra::test::secondsInTakes(recordings(desktopDataRoot()), beforeNext) > 0; }, 30000))
        << "the app did not record the next take: " << stateText().toStdString();
    const std::optional<qint64> pid = appWindowPid();
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(pid_t(*pid), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processEnded(*pid); }, 30000));

    // No tap: the key sees by itself that nobody records any more.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const sonavra::PortalState s = desktop.portal().read();
            return s.recordingState == sonavra::RecordingState::ready && !s.hasCaptureSession;
        },
        30000))
        << "the key stays on a take nobody records: " << stateText().toStdString();

    // Idle again: the next single tap starts the app again, and it records.
    const QStringList beforeAgain = takes(desktopDataRoot());
    pointer.click(dictationKey(*window));
    EXPECT_TRUE(waitForTake(90000)) << "the app was not started again: " << stateText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sonavra::test::secondsInTakes(recordings(desktopDataRoot()), beforeAgain) > 0; }, 60000))
        << "the app the tap started did not record: " << stateText().toStdString();
}

// The app dies after it took the stop, while it transcribes; or it dies under a take, and the take
// is cancelled on the keyboard. Either way the key comes back and the shared state says nobody
// records, so the next tap starts the app.
TEST_F(AppTakeTest, TheKeyComesBackWhenTheAppDiesWhileItTranscribesOrUnderACancelledTake)
{
    sonavra::DarwinNotifier listener(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                     QStringLiteral("com.Corvane.sonavra-ios"), desktop.container(), desktop.runtime());
    std::atomic<int> pongs = 0;
    QObject::connect(&listener, &sonavra::DarwinNotifier::received, &listener, [&](sonavra::DarwinNotification n) {
        if (n == sonavra::DarwinNotification::pong)
            ++pongs;
    });
    // A model of the real tiny one's size: its transcript takes long enough to be killed under.
    sonavra::test::writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin", sonavra::test::WhisperShape::tinyReal());
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    const std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());
    // Cancel: at the left end of the toolbar row, where the mode switcher is between takes.
    const QPoint cancel(window->x() + 4 + 14 + 20, dictationKey(*window).y());
    const auto nobodyRecords = [&] {
        const sonavra::PortalState s = desktop.portal().read();
        return s.recordingState == sonavra::RecordingState::ready && !s.hasCaptureSession;
    };

    const struct
    {
        const char *name;
        bool cancelled;
    } table[] = {
        // First: the failure notice the other leaves would cover Cancel for a while.
        {"the app dies under a take that is cancelled", true},
        {"the app dies while it transcribes", false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        startApp();
        // Up, so that the keyboard's link reaches this app and starts no other.
        ASSERT_TRUE(QTest::qWaitFor(
            [&, asked = pongs.load()] {
                listener.post(sonavra::DarwinNotification::ping);
                return QTest::qWaitFor([&] { return pongs > asked; }, 500);
            },
            60000));
        const QStringList before = takes(dataRoot());
        pointer.click(dictationKey(*window));
        ASSERT_TRUE(waitForTake(90000)) << stateText().toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sonavra::test::secondsInTakes(recordings(dataRoot()), before) > 0; }, 30000))
            << "the app did not record: " << stateText().toStdString();
        if (!row.cancelled) {
            ASSERT_TRUE(sonavra::test::playIntoTake(jfk, recordings(dataRoot()), 30000, before));
            // The app's own "processing" changes nothing the keyboard wrote, so it announces
            // nothing: its answer to the keyboard's look a second after the press tells it took
            // the stop.
            const int answered = pongs;
            pointer.click(dictationKey(*window));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return pongs > answered
                           && desktop.portal().read().recordingState == sonavra::RecordingState::processing;
                },
                30000))
                << "the app did not take the stop: " << stateText().toStdString();
        }
        app.kill();
        ASSERT_TRUE(app.waitForFinished(30000));
        if (row.cancelled)
            pointer.click(cancel);
        EXPECT_TRUE(QTest::qWaitFor(nobodyRecords, 30000))
            << "the key stays on a take nobody serves: " << stateText().toStdString();
    }
}

// The app dies under a take and the take is cancelled on the keyboard at once: the key is idle,
// and its very next tap starts the app again, which records the take it asks for.
TEST_F(AppTakeTest, TheFirstTapAfterACancelTheDeadAppNeverAnsweredStartsTheApp)
{
    sonavra::DarwinNotifier listener(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                     QStringLiteral("com.Corvane.sonavra-ios"), desktop.container(), desktop.runtime());
    std::atomic<int> pongs = 0;
    QObject::connect(&listener, &sonavra::DarwinNotifier::received, &listener, [&](sonavra::DarwinNotification n) {
        if (n == sonavra::DarwinNotification::pong)
            ++pongs;
    });
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    const std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());
    const QPoint cancel(window->x() + 4 + 14 + 20, dictationKey(*window).y());
    startApp();
    ASSERT_TRUE(QTest::qWaitFor(
        [&, asked = pongs.load()] {
            listener.post(sonavra::DarwinNotification::ping);
            return QTest::qWaitFor([&] { return pongs > asked; }, 500);
        },
        60000));
    const QStringList before = takes(dataRoot());
    pointer.click(dictationKey(*window));
    ASSERT_TRUE(waitForTake(90000)) << stateText().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sonavra::test::secondsInTakes(recordings(dataRoot()), before) > 0; }, 30000))
        << "the app did not record: " << stateText().toStdString();

    app.kill();
    ASSERT_TRUE(app.waitForFinished(30000));
    pointer.click(cancel);
    // The key is idle as soon as it cancelled; the tap comes while the keyboard may not yet know
    // that nobody answers any more.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.portal().read().recordingState == sonavra::RecordingState::ready; }, 30000))
        << stateText().toStdString();
    const QStringList beforeNext = takes(desktopDataRoot());
    pointer.click(dictationKey(*window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appWindowPid().has_value(); }, 90000))
        << "the tap did not start the app: " << stateText().toStdString();
    EXPECT_TRUE(waitForTake(90000)) << stateText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sonavra::test::secondsInTakes(recordings(desktopDataRoot()), beforeNext) > 0; }, 60000))
        << "the app the tap started did not record: " << stateText().toStdString();
}

// The shared state file is overwritten with a cut-off, binary-tailed copy while the app runs:
// the next take still works, and the state written for it holds the mode list again, which the
// mode switcher shows.
TEST_F(AppTakeTest, ADamagedSharedStateIsWrittenWholeWithTheModesByTheNextTake)
{
    startApp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.portal().read().modes.isEmpty(); }, 90000))
        << "the app did not publish its modes: " << stateText().toStdString();
    const QList<sonavra::PortalMode> modes = desktop.portal().read().modes;
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    const std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());

    QFile state(desktop.stateFile());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray whole = state.readAll();
    state.close();
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    state.write(whole.left(whole.size() / 2) + QByteArray("\0\xff\xfe\x01garbage", 11));
    state.close();
    ASSERT_TRUE(desktop.portal().read().modes.isEmpty()) << "the file is not damaged";

    const QStringList before = takes(dataRoot());
    pointer.click(dictationKey(*window));
    ASSERT_TRUE(waitForTake(90000)) << stateText().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sonavra::test::secondsInTakes(recordings(dataRoot()), before) > 0; }, 30000))
        << "the app did not record: " << stateText().toStdString();
    EXPECT_EQ(desktop.portal().read().modes, modes) << stateText().toStdString();
    EXPECT_EQ(desktop.portal().read().activeModeKey, sonavra::Mode::defaultVoiceMode().key);
}

// The desktop's input-method daemon.
std::optional<pid_t> daemonPid()
{
    QFile file(qEnvironmentVariable("SONAVRA_KEYBOARD_DESKTOP") + "/ibus.pid");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const pid_t pid = file.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<pid_t>(pid) : std::nullopt;
}

// The keyboard programs the daemon runs, dead ones it has not reaped yet left out; none when it
// runs no keyboard.
QList<pid_t> keyboardPids()
{
    QList<pid_t> found;
    const std::optional<pid_t> daemonProcess = daemonPid();
    if (!daemonProcess)
        return found;
    const QByteArray daemon = QByteArray::number(*daemonProcess);
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name is cut to fifteen characters.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (close < 0 || rest.size() < 2 || rest[1] != daemon || processEnded(entry.toInt()))
            continue;
        if (line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1).startsWith("vadezav-evidiro"))
            found << pid_t(entry.toInt());
    }
    return found;
}

// The keyboard that started the app for a take in a GTK field is killed while the app records:
// the app ends the take by itself and keeps it as its own, with nobody left to hand it to.
TEST_F(AppTakeTest, ATakeWhoseKeyboardIsKilledEndsAndIsKeptByTheApp)
{
    const QProcessEnvironment environment = desktop.clientEnvironment();
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(
        field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD, QStringLiteral("Notes.")}, environment))
        << field.errors().toStdString();
    DesktopPointer pointer(environment);
    const std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());
    const QStringList earlier = takes(desktopDataRoot());
    pointer.click(dictationKey(*window));
    ASSERT_TRUE(waitForTake(90000)) << "the app the keyboard started did not record: " << stateText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sonavra::test::secondsInTakes(recordings(desktopDataRoot()), earlier) > 0; }, 30000))
        << "the app did not record: " << stateText().toStdString();

    const QList<pid_t> keyboards = keyboardPids();
    ASSERT_FALSE(keyboards.isEmpty());
    // The daemon is held still until the app has looked: it starts the keyboard again for the
    // focused field, and a keyboard that is back in time rightly takes the take over.
    const std::optional<pid_t> daemon = daemonPid();
    ASSERT_TRUE(daemon.has_value());
    ASSERT_EQ(::kill(*daemon, SIGSTOP), 0);
    struct Resume
    {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{*daemon};
    // Every keyboard the daemon runs: any one still alive would rightly keep the take.
    for (const pid_t keyboard : keyboards) {
        ASSERT_EQ(::kill(keyboard, SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return processEnded(keyboard); }, 30000));
    }

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const sonavra::PortalState s = desktop.portal().read();
            return s.recordingState == sonavra::RecordingState::complete;
        },
        120000))
        << "the take goes on with nobody to stop it: " << stateText().toStdString();
    const sonavra::PortalState state = desktop.portal().read();
    EXPECT_EQ(state.source.kind(), sonavra::InvocationSource::Kind::app) << stateText().toStdString();
    EXPECT_FALSE(state.pendingResult.has_value()) << "a text is left for a keyboard that is gone";
    EXPECT_TRUE(appWindowPid().has_value()) << "the app went with the keyboard";
}

// The app's recordings folder is full: the take the keyboard asks for fails, and the app leaves
// the system's reason for the keyboard's notice before it says the take failed.
TEST_F(AppTakeTest, ATakeOnAFullDiskFailsWithTheSystemsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a full folder";
    sonavra::test::Mount mount(recordings(dataRoot()), "size=64k,mode=0700");
    ASSERT_TRUE(mount.ok);
    sonavra::test::fill(recordings(dataRoot()));
    sonavra::DarwinNotifier listener(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                     QStringLiteral("com.Corvane.sonavra-ios"), desktop.container(), desktop.runtime());
    std::optional<sonavra::PortalState> told;
    QObject::connect(&listener, &sonavra::DarwinNotifier::received, &listener, [&](sonavra::DarwinNotification n) {
        if (n == sonavra::DarwinNotification::recordingFailed)
            told = desktop.portal().read();
    });
    startApp();
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    const std::optional<QRect> window = pointer.waitForKeyboardWindow();
    ASSERT_TRUE(window.has_value());

    pointer.click(dictationKey(*window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 60000)) << stateText().toStdString();
    EXPECT_EQ(told->failureReason, QStringLiteral("No space left on device"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.portal().read().recordingState == sonavra::RecordingState::ready; }, 30000))
        << stateText().toStdString();
}

} // namespace
} // namespace keyboard::test
