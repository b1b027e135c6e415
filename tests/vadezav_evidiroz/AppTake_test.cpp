// One take through the keyboard with the real app: the keyboard's dictation key is pressed on the
// private desktop (through XTEST, as a pointer would), the keyboard opens the app with its
// "keyboard" link, the app records speech played into the private PulseAudio sink, a second press
// stops the take, and the transcript lands in a real Qt field.
#include "support/keyboard/KeyboardDesktop.h"

#include "foundation/records/Mode.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <memory>

namespace keyboard::test {
namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

// The desktop's display, for finding the keyboard window and pressing on it.
class Pointer
{
public:
    explicit Pointer(const QProcessEnvironment &environment)
    {
        qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
        m_c = xcb_connect(environment.value("DISPLAY").toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Pointer() { xcb_disconnect(m_c); }

    // The keyboard's window when it is on screen: its frame in root coordinates.
    std::optional<QRect> keyboardWindow() const
    {
        auto tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<QRect> found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto cls = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
            const QByteArray value = cls ? QByteArray(static_cast<const char *>(xcb_get_property_value(cls)),
                                                      xcb_get_property_value_length(cls))
                                         : QByteArray();
            free(cls);
            if (!value.startsWith("vadezav-evidiroz"))
                continue;
            auto attributes = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            auto geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, children[i]), nullptr);
            if (viewable && geometry)
                found = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            free(geometry);
        }
        free(tree);
        return found;
    }

    void click(QPoint at)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(at.x()), int16_t(at.y()), 0);
        xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
        QTest::qWait(80);
        xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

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
    Pointer pointer(desktop.clientEnvironment());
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
