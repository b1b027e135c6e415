// One take through the keyboard with the real app: the keyboard's dictation key is pressed on the
// private desktop (through XTEST, as a pointer would), the keyboard opens the app with its
// "keyboard" link, the app records speech played into the private PulseAudio sink, a second press
// stops the take, and the transcript lands in a real Qt field.
#include "support/keyboard/DesktopPointer.h"
#include "support/keyboard/KeyboardDesktop.h"

#include "foundation/records/Mode.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace keyboard::test {
namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class AppTakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.resetState();
        sonavra::test::restorePulseMicrophone();
        sonavra::test::writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin");
        sonavra::Mode mode = sonavra::Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        QDir().mkpath(dataRoot() + "/documents/modes");
        QFile file(dataRoot() + "/documents/modes/" + mode.key + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(mode.toJson()).toJson());
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
            app.waitForFinished(5000);
        }
    }

    QString dataRoot() const { return home.path() + "/data/sonavra"; }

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

    QTemporaryDir home;
    KeyboardDesktop desktop;
    QProcess app;
};

TEST_F(AppTakeTest, ATakeStartedAndStoppedOnTheKeyboardLandsInTheQtField)
{
    sonavra::DarwinNotifier listener(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                     QStringLiteral("com.Corvane.sonavra-ios"), desktop.container(),
                                     desktop.runtime());
    QStringList heard;
    QObject::connect(&listener, &sonavra::DarwinNotifier::received, &listener,
                     [&](sonavra::DarwinNotification n) { heard << sonavra::rawValue(n); });
    startApp();
    ASSERT_TRUE(desktop.activateKeyboard());
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("Notes.")}, desktop.clientEnvironment()));
    DesktopPointer pointer(desktop.clientEnvironment());
    std::optional<QRect> window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = pointer.keyboardWindow()).has_value(); }, 10000));

    pointer.click(dictationKey(*window));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const sonavra::PortalState s = desktop.portal().read();
            return s.recordingState == sonavra::RecordingState::recording && s.hasCaptureSession;
        },
        30000))
        << "the app did not start the take the keyboard asked for; shared state: "
        << QJsonDocument(desktop.portal().read().toJson()).toJson(QJsonDocument::Compact).toStdString()
        << " heard: " << heard.join(",").toStdString() << " keyboard window " << window->x() << "," << window->y() << " " << window->width() << "x" << window->height();
    EXPECT_EQ(desktop.portal().read().source.kind(), sonavra::InvocationSource::Kind::keyboard);
    ASSERT_TRUE(sonavra::test::playIntoSink(jfk));

    pointer.click(dictationKey(*window));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        field.waitForText(QStringLiteral("never"), 50);
        return field.text().size() > QStringLiteral("Notes. ").size();
    }, 120000)) << "field holds: " << field.text().toStdString();
    EXPECT_TRUE(field.text().startsWith(QStringLiteral("Notes. "))) << field.text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.portal().read().pendingResult.has_value(); }, 5000));
}

} // namespace
} // namespace keyboard::test
