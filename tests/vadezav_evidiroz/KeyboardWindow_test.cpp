// The keyboard window offscreen over a real shared state: its toolbar in the states a take goes
// through, checked by its items and saved for the gallery (build/screens/keyboard/).
#include "vadezav_evidiroz/KeyboardController.h"
#include "vadezav_evidiroz/KeyboardProgram.h"
#include "support/keyboard/ToolbarRig.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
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
        // The picture once the window has drawn what it shows now.
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(drawn.wait(30000));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "cancel")->isVisible(); }, 30000));
    EXPECT_FALSE(item(window, "modeSwitcherRow")->isVisible());
    save(window, "recording");

    controller.toolbarManager().handle(sonavra::DarwinNotification::noVoiceDetected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "notice")->isVisible(); }, 30000));
    save(window, "notice");
}


TEST_F(KeyboardWindowTest, TheKeyPressesInAndOutAndOnlyItsArcTurnsWhileWorking)
{
    KeyboardController::Dependencies deps;
    deps.proxy = &field;
    deps.portal = keyboardPortal.get();
    deps.notifier = keyboardNotifier.get();
    deps.defaults = defaults.get();
    deps.timing = timing;
    KeyboardController controller(deps);
    QQmlApplicationEngine engine;
    registerQmlTypes(controller, engine);
    engine.load(QUrl(QString::fromLatin1(keyboardWindowUrl())));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    controller.viewDidAppear();

    QQuickItem *key = item(window, "actionButton");
    ASSERT_TRUE(key);
    QObject *press = key->findChild<QObject *>(QStringLiteral("pressAnimation"));
    ASSERT_TRUE(press);
    const QPoint centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(press->property("duration").toInt(), 80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "artwork")->scale() < 1.0; }, 30000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(press->property("duration").toInt(), 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "artwork")->scale() == 1.0; }, 30000));

    sonavra::PortalState working = appPortal->read();
    working.recordingState = sonavra::RecordingState::processing;
    controller.toolbarManager().apply(working);
    QQuickItem *spinner = item(window, "spinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->isVisible(); }, 30000));
    QObject *sweep = spinner->findChild<QObject *>(QStringLiteral("spinnerSweep"));
    ASSERT_TRUE(sweep);
    const double angle = sweep->property("angle").toDouble();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sweep->property("angle").toDouble() != angle; }, 30000)) << "the arc stands still";
    for (const char *still : {"rimRing", "spinner", "body", "artwork"})
        EXPECT_EQ(item(window, still)->rotation(), 0.0) << still << " turns with the arc";
    save(window, "working");
}

} // namespace
} // namespace keyboard::test
