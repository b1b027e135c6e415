// The keyboard window offscreen over a real shared state: its toolbar in the states a take goes
// through, checked by its items and saved for the gallery (build/screens/keyboard/).
#include "vadezav_evidiroz/KeyboardController.h"
#include "vadezav_evidiroz/KeyboardProgram.h"
#include "support/keyboard/ToolbarRig.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

namespace keyboard::test {
namespace {

class KeyboardWindowTest : public ToolbarRig
{
protected:
    static QQuickItem *find(QQuickItem *in, const QString &name)
    {
        if (in->objectName() == name)
            return in;
        for (QQuickItem *child : in->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(QQuickWindow *window, const char *name)
    {
        return find(window->contentItem(), QString::fromLatin1(name));
    }

    void save(QQuickWindow *window, const QString &state)
    {
        run(100);
        const QString folder = qEnvironmentVariable("SONAVRA_BINARY_DIR") + "/screens/keyboard";
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grabWindow().save(folder + "/keyboard-" + state + "-light.png"));
    }
};

TEST_F(KeyboardWindowTest, TheToolbarShowsTheModeTheTakeAndTheNotices)
{
    writeState([](sonavra::PortalState &s) {
        s.modes = {{"voice", "Voice", "person.wave.2.fill"}, {"email", "Email", "envelope"}};
        s.activeModeKey = "email";
    });
    KeyboardController::Dependencies deps;
    deps.proxy = &field;
    deps.portal = keyboardPortal.get();
    deps.notifier = keyboardNotifier.get();
    deps.defaults = defaults.get();
    deps.timing = timing;
    deps.timing.modeNameVisible = std::chrono::milliseconds(60000);
    deps.timing.noticeVisible = std::chrono::milliseconds(60000);
    KeyboardController controller(deps);
    QQmlApplicationEngine engine;
    registerQmlTypes(controller, engine);
    engine.load(QUrl(QString::fromLatin1(keyboardWindowUrl())));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_TRUE(window);
    window->show();
    controller.viewDidAppear();
    controller.toolbarManager().showModeName(false);

    QQuickItem *modeName = item(window, "modeName");
    ASSERT_TRUE(modeName);
    EXPECT_EQ(modeName->property("text").toString(), QStringLiteral("Email"));
    EXPECT_TRUE(item(window, "modeSwitcherRow")->isVisible());
    EXPECT_FALSE(item(window, "cancel")->isVisible());
    save(window, "ready");

    sonavra::PortalState recording = appPortal->read();
    recording.recordingState = sonavra::RecordingState::recording;
    recording.hasCaptureSession = true;
    controller.toolbarManager().apply(recording);
    run(50);
    EXPECT_TRUE(item(window, "cancel")->isVisible());
    EXPECT_FALSE(item(window, "modeSwitcherRow")->isVisible());
    save(window, "recording");

    controller.toolbarManager().handle(sonavra::DarwinNotification::noVoiceDetected);
    run(50);
    EXPECT_TRUE(item(window, "notice")->isVisible());
    save(window, "notice");
}

} // namespace
} // namespace keyboard::test
