// The microphone page over the private PulseAudio server: its default input opens, and with
// the input taken away the page says so and sends the user to the sound settings.
#include "OnboardingScreen.h"

#include "ui/onboarding/MicrophonePermission.h"
#include "ui/onboarding/SystemSettings.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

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
        [[maybe_unused]] const bool back = QTest::qWaitFor([] { return !QMediaDevices::defaultAudioInput().isNull(); }, 30000);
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
    SystemSettings::setOpener([&](SystemSettings::Page page) { opened << page; return true; });

    MicrophoneScreen screen;
    EXPECT_EQ(screen.status(), MicrophonePermission::NoInput);
    EXPECT_EQ(screen.title(), "Sonavra needs a microphone to work properly");
    EXPECT_EQ(screen.rig.find("microphoneSubtitle")->property("text").toString(),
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
