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

// The server's microphone (the sink's monitor, remapped): taken away and put back the way the
// server script made it, and always put back at the end.
class ServerMicrophone
{
public:
    ~ServerMicrophone() { connect(); }

    void disconnect()
    {
        for (const QString &line : pactl({"list", "short", "modules"}).split('\n'))
            if (line.contains("module-remap-source"))
                pactl({"unload-module", line.section('\t', 0, 0)});
        [[maybe_unused]] const bool gone = QTest::qWaitFor([] { return QMediaDevices::audioInputs().isEmpty(); }, 5000);
    }

    void connect()
    {
        if (!pactl({"list", "short", "modules"}).contains("module-remap-source")) {
            pactl({"load-module", "module-remap-source", "master=" + sink() + ".monitor", "source_name=" + source()});
            pactl({"set-default-source", source()});
        }
        [[maybe_unused]] const bool back = QTest::qWaitFor([] { return !QMediaDevices::defaultAudioInput().isNull(); }, 5000);
    }

private:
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

TEST(EnableMicrophonePage, WithoutAnInputItSendsTheUserToTheSoundSettingsAndReadsAgainOnReturn)
{
    ServerMicrophone microphone;
    microphone.disconnect();
    ASSERT_FALSE(MicrophonePermission::hasDefaultInput());
    QList<SystemSettings::Page> opened;
    SystemSettings::setOpener([&](SystemSettings::Page page) { opened << page; return true; });

    MicrophoneScreen screen;
    EXPECT_EQ(screen.status(), MicrophonePermission::Denied);
    EXPECT_EQ(screen.title(), "Sonavra needs microphone access to work properly");
    EXPECT_EQ(screen.buttonText(), "Open Settings");
    EXPECT_EQ(screen.rig.find("microphoneWave")->opacity(), 0.0) << "no wave while denied";
    screen.rig.saveBoth("onboarding", "enableMicrophone", "denied");

    // Coming back to the front before the user was sent to the settings reads nothing.
    microphone.connect();
    bringAppToFront();
    EXPECT_EQ(screen.status(), MicrophonePermission::Denied);

    screen.next();
    EXPECT_EQ(opened, QList<SystemSettings::Page>{SystemSettings::Page::sound});
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableMicrophone)) << "opening the settings does not move on";
    bringAppToFront();
    EXPECT_EQ(screen.status(), MicrophonePermission::Undetermined);
    EXPECT_EQ(screen.buttonText(), "Allow");
    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::intro));
    SystemSettings::setOpener({});
}

TEST(EnableMicrophonePage, AnInputThatVanishesBeforeAllowIsRefused)
{
    ServerMicrophone microphone;
    microphone.connect();
    MicrophoneScreen screen;
    ASSERT_EQ(screen.status(), MicrophonePermission::Undetermined);
    microphone.disconnect();
    screen.next();
    EXPECT_EQ(screen.status(), MicrophonePermission::Denied);
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableMicrophone)) << "a refusal stays on the page";
    EXPECT_EQ(screen.buttonText(), "Open Settings");
}
