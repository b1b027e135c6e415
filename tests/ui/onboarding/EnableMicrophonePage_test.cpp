// The microphone page over the private PulseAudio server: its default input opens, and with
// the input taken away the page says so and sends the user to the sound settings.
#include "OnboardingScreen.h"

#include "ui/onboarding/MicrophonePermission.h"
#include "ui/onboarding/SystemSettings.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

using namespace sonavra;
using namespace sonavra::test;

namespace {

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The server's inputs: its microphone (the sink's monitor, remapped as a source of its own) and
// the sink's monitor. Both can be taken away and put back the way the server script made them,
// and are always put back at the end.
class ServerMicrophone
{
public:
    ~ServerMicrophone() { connect(); }

    // Only the sink's monitor is left: an input the media layer does not list.
    void leaveOnlyTheMonitor()
    {
        unload("module-remap-source");
        [[maybe_unused]] const bool gone = QTest::qWaitFor([] { return QMediaDevices::audioInputs().isEmpty(); }, 5000);
    }

    // No input of any kind: the microphone and the sink with its monitor go.
    void disconnect()
    {
        leaveOnlyTheMonitor();
        unload("module-null-sink");
    }

    void connect()
    {
        const QString modules = pactl({"list", "short", "modules"});
        if (!modules.contains("module-null-sink")) {
            pactl({"load-module", "module-null-sink", "sink_name=" + sink(), "rate=48000", "channels=2"});
            pactl({"set-default-sink", sink()});
        }
        if (!modules.contains("module-remap-source")) {
            pactl({"load-module", "module-remap-source", "master=" + sink() + ".monitor", "source_name=" + source()});
            pactl({"set-default-source", source()});
        }
        [[maybe_unused]] const bool back = QTest::qWaitFor([] { return !QMediaDevices::defaultAudioInput().isNull(); },
                                                           30000);
    }

private:
    static void unload(const char *module)
    {
        for (const QString &line : pactl({"list", "short", "modules"}).split('\n'))
            if (line.contains(QLatin1String(module)))
                pactl({"unload-module", line.section('\t', 0, 0)});
    }
    static QString sink() { return qEnvironmentVariable("SONAVRA_PULSE_SINK", "sonavra_test_sink"); }
    static QString source() { return qEnvironmentVariable("SONAVRA_PULSE_SOURCE", "sonavra_test_mic"); }
};

void bringAppToFront()
{
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

struct MicrophoneScreen : Screen
{
    MicrophoneScreen()
    {
        fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::enableMicrophone));
        rig.settle();
    }
    QString title() { return rig.find("microphoneTitle")->property("text").toString(); }
    int status() { return object("microphonePermission")->property("status").toInt(); }
};

} // namespace

TEST(EnableMicrophonePage, AllowOpensTheDefaultInputAndMovesOn)
{
    ServerMicrophone microphone;
    microphone.connect();
    ASSERT_TRUE(MicrophonePermission::defaultInputOpens()) << "the server's microphone opens";

    MicrophoneScreen screen;
    EXPECT_EQ(screen.status(), MicrophonePermission::Undetermined);
    EXPECT_EQ(screen.title(), "Allow Sonavra to use your microphone");
    EXPECT_EQ(screen.buttonText(), "Allow");
    EXPECT_EQ(screen.rig.find("microphoneWave")->opacity(), 1.0);
    screen.rig.saveBoth("onboarding", "enableMicrophone", "allow");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::intro));
}

TEST(EnableMicrophonePage, WithoutAnyInputItSaysSoAndAnInputThatAppearsLetsTheUserGoOn)
{
    ServerMicrophone microphone;
    microphone.disconnect();
    ASSERT_FALSE(MicrophonePermission::hasAnyInput());
    QList<SystemSettings::Page> opened;
    SystemSettings::setOpener([&](SystemSettings::Page page) {
        opened << page;
        return true;
    });

    MicrophoneScreen screen;
    EXPECT_EQ(screen.status(), MicrophonePermission::NoInput);
    EXPECT_EQ(screen.title(), "Sonavra needs a microphone to work properly");
    EXPECT_EQ(
        screen.rig.find("microphoneSubtitle")->property("text").toString(),
        "No microphone was found. To turn your voice into text, connect one or add an input in your sound settings");
    EXPECT_EQ(screen.buttonText(), "Open Settings");
    EXPECT_EQ(screen.rig.find("microphoneWave")->opacity(), 0.0) << "no wave without an input";
    screen.rig.saveBoth("onboarding", "enableMicrophone", "noInput");

    screen.next();
    EXPECT_EQ(opened, QList<SystemSettings::Page>{SystemSettings::Page::sound});
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableMicrophone)) << "opening the settings does not move on";
    bringAppToFront();
    EXPECT_EQ(screen.status(), MicrophonePermission::NoInput) << "back from the settings with nothing plugged in";

    // Plugged in while the page is up: the sound server says so, with the app still in front.
    microphone.connect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::Undetermined; }, 30000))
        << "the page reads again when an input appears";
    EXPECT_EQ(screen.buttonText(), "Allow");
    EXPECT_EQ(screen.title(), "Allow Sonavra to use your microphone");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::intro));
    SystemSettings::setOpener({});
}

TEST(EnableMicrophonePage, AMonitorOfAnOutputIsAnInputToGoOnWith)
{
    ServerMicrophone microphone;
    microphone.leaveOnlyTheMonitor();
    ASSERT_FALSE(MicrophonePermission::hasDefaultInput()) << "the media layer lists no monitor";
    ASSERT_TRUE(MicrophonePermission::hasAnyInput());

    MicrophoneScreen screen;
    EXPECT_EQ(screen.status(), MicrophonePermission::Undetermined);
    EXPECT_EQ(screen.buttonText(), "Allow");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::intro)) << "the monitor lets the user go on";
}

TEST(EnableMicrophonePage, AnInputThatVanishesBeforeAllowIsRefused)
{
    ServerMicrophone microphone;
    microphone.connect();
    SystemSettings::setOpener([](SystemSettings::Page) { return true; });
    MicrophoneScreen screen;
    ASSERT_EQ(screen.status(), MicrophonePermission::Undetermined);
    microphone.disconnect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::NoInput; }, 30000))
        << "the page follows the input going away";
    screen.next();
    EXPECT_EQ(screen.status(), MicrophonePermission::NoInput);
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableMicrophone)) << "without an input the page stays";
    EXPECT_EQ(screen.buttonText(), "Open Settings");
    SystemSettings::setOpener({});
}

namespace {

// The programs the page may find, in a folder of their own that PATH names alone while it lives.
class SettingsPrograms
{
public:
    SettingsPrograms() : m_path(qgetenv("PATH")) { qputenv("PATH", dir.path().toLocal8Bit()); }
    ~SettingsPrograms() { qputenv("PATH", m_path); }

    // A program that notes the arguments it was started with.
    void install(const QString &name)
    {
        QFile script(dir.path() + '/' + name);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(startedFile()).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QString startedFile() const { return dir.path() + "/started"; }
    bool started() const { return QFile::exists(startedFile()); }

    QTemporaryDir dir;

private:
    QByteArray m_path;
};

} // namespace

// "Open Settings" where nothing opens the sound settings tells the user in the page what to do
// instead; where a program does open them, the page keeps its texts.
TEST(EnableMicrophonePage, OpenSettingsWithoutAProgramForThemSaysWhatToDoInstead)
{
    struct Case
    {
        const char *installed; // none when empty
        bool noteShown;
    };
    for (const Case c : {Case{"", true}, Case{"pavucontrol", false}}) {
        SCOPED_TRACE(c.installed);
        ServerMicrophone microphone;
        microphone.disconnect();
        std::optional<SettingsPrograms> programs(std::in_place);
        if (*c.installed)
            programs->install(QString::fromLatin1(c.installed));

        MicrophoneScreen screen;
        ASSERT_EQ(screen.status(), MicrophonePermission::NoInput);
        QQuickItem *note = screen.rig.find("settingsUnavailableNote");
        ASSERT_TRUE(note);
        EXPECT_FALSE(ScreenRig::isShown(note)) << "nothing is said before the button is pressed";

        screen.next();
        EXPECT_EQ(ScreenRig::isShown(note), c.noteShown);
        if (c.noteShown) {
            EXPECT_EQ(note->property("text").toString(),
                      "No sound settings program could be opened. Connect a microphone, or turn on an input with "
                      "your desktop's sound tools; this page updates as soon as one appears");
            screen.rig.saveBoth("onboarding", "enableMicrophone", "noSettingsProgram");
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return programs->started(); }, 30000)) << "the settings program ran";
        }
        EXPECT_EQ(screen.buttonText(), "Open Settings");
        programs.reset();

        // An input that appears takes the note away with the rest of the no-input texts.
        microphone.connect();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::Undetermined; }, 30000));
        EXPECT_FALSE(ScreenRig::isShown(note));
    }
}

namespace {

// A second sound server of this test's own, in a folder of its own, which this process is
// pointed at (PULSE_SERVER) while this lives; it starts and stops on request.
class LateServer
{
public:
    LateServer() : m_server(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", ("unix:" + runtime() + "/pulse/native").toLocal8Bit());
    }
    ~LateServer()
    {
        stop();
        qputenv("PULSE_SERVER", m_server);
    }
    bool start() { return script("start"); }
    bool stop() { return script("stop"); }

private:
    QString runtime() const { return dir.path(); }
    bool script(const char *action)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime());
        environment.insert("PULSE_RUNTIME_PATH", runtime() + "/pulse");
        environment.insert("PULSE_SERVER", "unix:" + runtime() + "/pulse/native");
        environment.insert("PULSE_COOKIE", runtime() + "/cookie");
        environment.insert("SONAVRA_PULSE_SINK", "late_sink");
        environment.insert("SONAVRA_PULSE_SOURCE", "late_mic");
        // The fixture's server holds the session bus's sound server name; a second one would fail.
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/pulse/pulse-server",
                      {QString::fromLatin1(action)});
        const bool ok = process.waitForFinished(30000) && process.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << action << ": " << process.readAllStandardError().toStdString();
        return ok;
    }

    QTemporaryDir dir;
    QByteArray m_server;
};

} // namespace

// A sound server that comes up after the page (started late, or started again after it went
// away) is found by the page without a restart of the program.
TEST(EnableMicrophonePage, ASoundServerThatComesUpLaterIsSeenByThePage)
{
    LateServer server;
    MicrophoneScreen screen;
    ASSERT_EQ(screen.status(), MicrophonePermission::NoInput) << "no server, no input";

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::Undetermined; }, 30000))
        << "the page sees the server that came up";
    EXPECT_EQ(screen.buttonText(), "Allow");

    ASSERT_TRUE(server.stop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::NoInput; }, 30000))
        << "the server going away takes its inputs with it";
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.status() == MicrophonePermission::Undetermined; }, 30000))
        << "and the page finds it when it is back";
}
