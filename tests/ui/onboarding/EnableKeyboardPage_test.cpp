// The keyboard page against a private IBus desktop whose daemon knows only the keyboard
// program's component from this build: what the page says for each answer of the daemon, the
// way to the input settings, and the privacy notice of its mock-up.
#include "OnboardingScreen.h"

#include "ui/onboarding/KeyboardEngineStatus.h"
#include "ui/onboarding/SystemSettings.h"

#include <QFile>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Each macro pulls a statically linked QML module into the test program. Without the reference the
// linker may drop the plugin, and the import of Sonavra.Onboarding made by the screen would then
// fail at run time.
Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

using namespace sonavra;
using namespace sonavra::test;

namespace {

// The daemon's address from the desktop the fixture started.
QByteArray desktopIBusAddress()
{
    // A file that cannot be opened and a file without the line both end in an empty array, which
    // callers have to tell from a real address.
    QFile env(qEnvironmentVariable("SONAVRA_KEYBOARD_DESKTOP") + "/env");
    if (!env.open(QIODevice::ReadOnly))
        return {};
    // The value is cut off by the length of the prefix, not at an equals sign, because the address
    // holds one itself: "IBUS_ADDRESS=unix:path=/tmp/x" gives "unix:path=/tmp/x".
    for (const QByteArray &line : env.readAll().split('\n'))
        if (line.startsWith("IBUS_ADDRESS="))
            return line.mid(int(qstrlen("IBUS_ADDRESS=")));
    return {};
}

// Puts the onboarding view on the keyboard page with a chosen daemon address and, if named,
// another engine than the page's own. The readers below look items up without a null check, so
// call them only while that page is up.
struct KeyboardScreen : Screen
{
    explicit KeyboardScreen(const QByteArray &address, const QString &engine = {})
    {
        // The base class has loaded the view by now, still on its first page. The address has to
        // be set before the flow moves to the keyboard page, so that the page's first check
        // already meets it.
        qputenv("IBUS_ADDRESS", address);
        fixture.onboardingManager().setFlow(OnboardingFlow::controlCenter(ControlCenterPage::enableKeyboard));
        rig.settle();
        QObject *status = object("keyboardEngine");
        // The checker can only be found once its page exists, after the first check with the
        // default name. A new engine name therefore needs a check of its own, called by name
        // through the meta-object.
        if (status && !engine.isEmpty()) {
            status->setProperty("engineName", engine);
            QMetaObject::invokeMethod(status, "check");
            rig.settle();
        }
    }
    // Runs before the base class takes the view down, and keeps this address from reaching the
    // next screen.
    ~KeyboardScreen() { qunsetenv("IBUS_ADDRESS"); }

    int state() { return object("keyboardEngine")->property("state").toInt(); }
    QString stateText() { return rig.find("keyboardEngineState")->property("text").toString(); }
    bool noticeShown() { return ScreenRig::isShown(rig.find("privacyNotice")); }
};

} // namespace

TEST(EnableKeyboardPage, TellsWhatTheDaemonOffers)
{
    const QByteArray address = desktopIBusAddress();
    ASSERT_FALSE(address.isEmpty()) << "the keyboard desktop is running";
    struct Case
    {
        const char *name;
        QByteArray address;
        QString engine;
        int state;
        const char *says;
    };
    // The first two rows share a live address and differ only in the engine name, which separates
    // a daemon that lacks the engine from no daemon at all. The texts are compared by their
    // beginning only.
    const Case cases[] = {
        {"registered", address, {}, KeyboardEngineStatus::Ready, "IBus offers the Sonavra keyboard"},
        {"unknownEngine", address, "no-such-engine", KeyboardEngineStatus::NotRegistered, "IBus does not know"},
        {"noDaemon",
         "unix:path=/nonexistent/ibus-socket",
         {},
         KeyboardEngineStatus::NoInputMethodDaemon,
         "IBus is not running"},
    };
    for (const Case &c : cases) {
        KeyboardScreen screen(c.address, c.engine);
        EXPECT_EQ(screen.state(), c.state) << c.name;
        EXPECT_TRUE(screen.stateText().startsWith(c.says)) << c.name << ": " << screen.stateText().toStdString();
        EXPECT_EQ(screen.buttonText(), "Open Settings") << c.name;
        screen.rig.saveBoth("onboarding", "enableKeyboard", c.name);
    }
}

TEST(EnableKeyboardPage, OpenSettingsLeadsToNextAndTheCheckRunsAgainOnReturn)
{
    QList<SystemSettings::Page> opened;
    // The opener is shared by the whole process and this one writes to a local list, so it has to
    // be replaced before the test returns. Returning false plays a desktop where no settings
    // program starts.
    SystemSettings::setOpener([&](SystemSettings::Page page) {
        opened << page;
        return false;
    });
    KeyboardScreen screen("unix:path=/nonexistent/ibus-socket");
    EXPECT_EQ(screen.state(), KeyboardEngineStatus::NoInputMethodDaemon);

    screen.next();
    EXPECT_EQ(opened, QList<SystemSettings::Page>{SystemSettings::Page::keyboard});
    EXPECT_EQ(screen.page(), int(ControlCenterPage::enableKeyboard));
    EXPECT_EQ(screen.buttonText(), "Next") << "even when no settings program could be started";

    // The user started IBus meanwhile; the page sees it when the app is in front again.
    qputenv("IBUS_ADDRESS", desktopIBusAddress());
    // Going inactive first makes the second call a real change of state; Qt passes on no change
    // when the application is already active. The flush delivers both queued events before the
    // state is read.
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
    QWindowSystemInterface::flushWindowSystemEvents();
    screen.rig.settle();
    EXPECT_EQ(screen.state(), KeyboardEngineStatus::Ready);

    screen.next();
    EXPECT_EQ(screen.page(), int(ControlCenterPage::almostThere));
    SystemSettings::setOpener({});
}

TEST(EnableKeyboardPage, ThePrivacyNoticeOpensFromTheMockupAndClosesWithoutSideEffects)
{
    SystemSettings::setOpener([](SystemSettings::Page) { return true; });
    KeyboardScreen screen(desktopIBusAddress());
    screen.next(); // "Open Settings": the button reads "Next" now
    // The second round shows that a dismissed notice can be opened again.
    for (int round = 0; round < 2; ++round) {
        screen.rig.click("privacyButton");
        screen.rig.settle();
        ASSERT_TRUE(screen.noticeShown()) << round;
        EXPECT_EQ(screen.rig.find("privacyHeading")->property("text"), "We value your privacy");
        const QString standards = screen.rig.find("privacyStandards")->property("text").toString();
        EXPECT_TRUE(standards.contains("<u>GDPR</u>") && standards.contains("<u>CCPA</u>")) << standards.toStdString();
        if (round == 0)
            screen.rig.saveBoth("onboarding", "enableKeyboard", "privacy");
        screen.rig.click("privacyDismissButton");
        screen.rig.settle();
        EXPECT_FALSE(screen.noticeShown()) << round;
        EXPECT_EQ(screen.page(), int(ControlCenterPage::enableKeyboard));
        EXPECT_EQ(screen.buttonText(), "Next") << "closing the notice keeps the page's state";
    }
    SystemSettings::setOpener({});
}
