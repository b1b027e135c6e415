// Takes dictated through the keyboard into a real GTK field with the real app, which the keyboard
// starts itself: speech played into the private PulseAudio sink, a generated whisper.cpp model.
// For each take, from the press that stops it to the text in the field and to the text on the
// desktop's clipboard (the app's home screen copies every finished take); prints both per take
// and their ratio. Needs the private desktop and sound server, so `run-take` starts them.
#include "support/PulseInput.h"
#include "support/keyboard/DesktopPointer.h"
#include "support/keyboard/KeyboardDesktop.h"
#include "support/transcription/LocalModels.h"

#include "foundation/UserDefaults.h"
#include "foundation/records/Mode.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSettings>

#include <cstdio>
#include <optional>

namespace {

constexpr int kTakes = 6;
constexpr int toolbarHeight = 44;

QPoint dictationKey(const QRect &window)
{
    const int keyWidth = int(toolbarHeight * 1.8571860816944026);
    return {window.x() + window.width() - 4 - 14 - keyWidth / 2, window.y() + 4 + 10 + toolbarHeight / 2};
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    keyboard::test::KeyboardDesktop desktop;
    const QProcessEnvironment environment = desktop.clientEnvironment();
    // The clipboard is the private desktop's.
    qputenv("DISPLAY", environment.value("DISPLAY").toUtf8());
    qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    desktop.resetState();

    // The app the keyboard starts lives in the desktop's homes: a voice model, a mode using it,
    // and its first-start pages done, so that its home screen copies each take.
    const QString home = qEnvironmentVariable("SONAVRA_KEYBOARD_DESKTOP") + "/home";
    sonavra::test::writeWhisperModel(home + "/data/sonavra/support/ggml-tiny.bin");
    sonavra::Mode mode = sonavra::Mode::defaultVoiceMode();
    mode.voiceModelID = QStringLiteral("tiny");
    QDir().mkpath(home + "/data/sonavra/documents/modes");
    QFile modeFile(home + "/data/sonavra/documents/modes/" + mode.key + ".json");
    if (!modeFile.open(QIODevice::WriteOnly))
        return 1;
    modeFile.write(QJsonDocument(mode.toJson()).toJson());
    modeFile.close();
    {
        QSettings defaults(home + "/config/sonavra/defaults.json", sonavra::UserDefaults::jsonFormat());
        defaults.setValue("hasCompletedOnboarding", true);
    }
    sonavra::test::restorePulseMicrophone();
    const QString speech = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

    if (!desktop.activateKeyboard()) {
        std::fputs("take bench: the input method did not take the keyboard engine\n", stderr);
        return 1;
    }
    keyboard::test::FieldClient field;
    if (!field.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KEYBOARD_GTK_FIELD)}, environment)) {
        std::fputs("take bench: the GTK field did not start\n", stderr);
        return 1;
    }
    keyboard::test::DesktopPointer pointer(environment);
    QClipboard *clipboard = QGuiApplication::clipboard();
    std::printf("take  end->field ms  end->clipboard ms  field/clipboard\n");
    for (int take = 0; take < kTakes; ++take) {
        const std::optional<QRect> window = pointer.waitForKeyboardWindow(30000);
        if (!window)
            return 1;
        pointer.click(dictationKey(*window));
        const bool recording = waitFor(
            [&] {
                const sonavra::PortalState s = desktop.portal().read();
                return s.recordingState == sonavra::RecordingState::recording && s.hasCaptureSession;
            },
            120000);
        if (!recording || !sonavra::test::playIntoSink(speech)) {
            std::fprintf(stderr, "take bench: take %d did not record\n", take);
            return 1;
        }
        const QString fieldBefore = field.text();
        const QString clipboardBefore = clipboard->text();
        std::optional<double> toField, toClipboard;
        QElapsedTimer clock;
        pointer.click(dictationKey(*window));
        clock.start();
        const bool done = waitFor(
            [&] {
                field.waitForText(QStringLiteral("\x01"), 1);
                if (!toField && field.text() != fieldBefore)
                    toField = clock.nsecsElapsed() / 1e6;
                if (!toClipboard && clipboard->text() != clipboardBefore && !clipboard->text().isEmpty())
                    toClipboard = clock.nsecsElapsed() / 1e6;
                return toField && toClipboard;
            },
            120000);
        if (!done) {
            std::fprintf(stderr, "take bench: take %d: field %s, clipboard %s\n", take,
                         toField ? "changed" : "unchanged", toClipboard ? "changed" : "unchanged");
            return 1;
        }
        // The first take also starts the app; it is shown but not counted.
        std::printf("%s%3d  %14.1f  %17.1f  %15.3f\n", take == 0 ? "(warm) " : "", take, *toField, *toClipboard,
                    *toField / *toClipboard);
        std::fflush(stdout);
        if (!waitFor([&] { return desktop.portal().read().recordingState != sonavra::RecordingState::processing; },
                     60000))
            return 1;
    }
    return 0;
}
