#include "KeyboardProgram.h"

#include "KeyboardController.h"

#include "foundation/Bundle.h"
#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "platform/keyboardkit/IBusInputMethod.h"
#include "platform/keyboardkit/InputModes.h"
#include "platform/keyboardkit/X11Windows.h"
#include "platform/language/WordNetLexicon.h"
#include "shell/bridge/AppInstance.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/KeyboardPresence.h"
#include "shell/bridge/Portal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QtQml>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

namespace keyboard {

namespace {

constexpr int kContextWait = 250; // ms: longest wait for a newly focused field's text

// The app program: beside this one when installed together, else on PATH.
QString appProgram()
{
    const QString sibling = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sonavra-ios"));
    if (QFileInfo(sibling).isExecutable())
        return sibling;
    return QStandardPaths::findExecutable(QStringLiteral("sonavra-ios"));
}

// The process the last link started: the app itself, or a start that hands the link to the app
// that runs already. Main thread only.
std::optional<qint64> launchedApp;

void openURL(const QUrl &url)
{
    const QString program = appProgram();
    if (program.isEmpty()) {
        sonavra::Log::error(QStringLiteral("The app program sonavra-ios was not found; cannot open ") + url.toString());
        return;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {url.toString()}, {}, &pid)) {
        sonavra::Log::error(QStringLiteral("Could not start the app to open ") + url.toString());
        return;
    }
    launchedApp = pid;
}

// Whether a process lives (a zombie does not).
bool processLives(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

std::optional<QString> systemLanguage()
{
    const QStringList languages = sonavra::keyboardkit::activeInputModeLanguages();
    if (languages.isEmpty())
        return std::nullopt;
    return languages.first();
}

} // namespace

const char *keyboardWindowUrl()
{
    return "qrc:/Sonavra/Keyboard/KeyboardWindow.qml";
}

void registerQmlTypes(KeyboardController &controller, QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    KeyboardController::serve(controller, engine);
}

namespace {

const QCommandLineOption ibus(QStringLiteral("ibus"),
                              QStringLiteral("Started by ibus-daemon from the component file."));
const QCommandLineOption xml(QStringLiteral("xml"), QStringLiteral("Print the IBus component file and exit."));
const QCommandLineOption activate(QStringLiteral("activate"), QStringLiteral("Make this the active input method."));

void describeCommandLine(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(sonavra::Bundle::main().appVersion());
    parser.setApplicationDescription(QStringLiteral("Sonavra's dictation keyboard, an IBus input method"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({ibus, xml, activate});
}

} // namespace

int answerCommandLine(QCoreApplication &application)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(application); // answers --help and --version, and ends the program
    return 0;
}

int runKeyboardProgram(QGuiApplication &application)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(application);

    sonavra::keyboardkit::EngineDescription description;
    description.exec = QCoreApplication::applicationFilePath() + QStringLiteral(" --ibus");
    if (parser.isSet(xml)) {
        std::fputs(sonavra::keyboardkit::IBusInputMethod::componentXml(description).toUtf8().constData(), stdout);
        return 0;
    }

    // Held while this program runs: the app ends a take this keyboard started once it is gone.
    std::optional<sonavra::KeyboardPresence> presence;
    const std::optional<QString> container = sonavra::Disk::container();
    if (container)
        presence.emplace(*container);

    // The name check of the first dictated word reads the lexicon; load it before anyone waits.
    QThreadPool::globalInstance()->start([] { sonavra::language::WordNetLexicon::shared(); });

    sonavra::keyboardkit::IBusInputMethod inputMethod(description);

    HostDetection hostDetection;
    sonavra::keyboardkit::KeySounds keySounds;
    KeyboardController::Dependencies deps;
    deps.proxy = &inputMethod;
    deps.portal = &sonavra::Portal::keyboard();
    deps.notifier = &sonavra::DarwinNotifier::keyboard();
    deps.defaults = &sonavra::UserDefaults::appGroup();
    deps.hostDetection = &hostDetection;
    deps.openURL = openURL;
    deps.systemLanguage = systemLanguage;
    deps.hostDetectionAvailable = sonavra::keyboardkit::hasX11Display();
    deps.keySounds = &keySounds;
    // The app holds a lock beside its single-instance socket for its life; the kernel lets go of
    // it however the app ends. An app this keyboard has just started is on its way as long as
    // its process lives, however long a busy machine keeps it from taking the lock.
    if (container) {
        deps.appIsRunning = [socket = sonavra::AppInstance::socketPath(*container)] {
            if (sonavra::AppInstance::isRunning(socket))
                return true;
            if (launchedApp && processLives(*launchedApp))
                return true;
            launchedApp.reset();
            return false;
        };
    }
    deps.reportClient = [&] {
        if (inputMethod.hasFocus()) {
            hostDetection.clientChanged(
                HostDetection::hostFromClient(inputMethod.clientName(), sonavra::keyboardkit::activeWindowProgram));
        }
    };
    KeyboardController controller(std::move(deps));

    QQmlApplicationEngine engine;
    registerQmlTypes(controller, engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &application, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QString::fromLatin1(keyboardWindowUrl())));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    // The keyboard never takes the focus from the field it types into.
    window->setFlags(window->flags() | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint | Qt::Tool);

    // Serving the engine last: the daemon creates it as soon as the name is taken, and everything
    // it talks to must exist by then.
    if (!inputMethod.start(parser.isSet(ibus))) {
        std::fputs("vadezav-evidiroz: cannot reach ibus-daemon (is IBus running?)\n", stderr);
        return 1;
    }
    controller.viewDidLoad();
    controller.toolkitDidStart();
    bool shown = false;
    bool appeared = false;
    QTimer contextWait;
    contextWait.setSingleShot(true);
    const auto appear = [&] {
        contextWait.stop();
        if (!shown || appeared)
            return;
        appeared = true;
        controller.viewDidAppear();
    };
    QObject::connect(&contextWait, &QTimer::timeout, &controller, appear);
    const auto follow = [&] {
        const bool visible = inputMethod.isEnabled() && inputMethod.hasFocus() && !inputMethod.isPasswordField();
        if (visible == shown)
            return;
        shown = visible;
        if (visible) {
            // Where an on-screen keyboard sits: centred at the bottom of the screen.
            if (QScreen *screen = window->screen()) {
                const QRect area = screen->availableGeometry();
                window->setPosition(area.x() + (area.width() - window->width()) / 2,
                                    area.y() + area.height() - window->height());
            }
            window->show();
            // A waiting transcript is typed on appearance; it needs the text before the cursor,
            // which a field sends just after it gets the focus.
            if (inputMethod.awaitsSurroundingText())
                contextWait.start(kContextWait);
            else
                appear();
        } else {
            window->hide();
            contextWait.stop();
            if (appeared)
                controller.viewDidDisappear();
            appeared = false;
        }
    };
    QObject::connect(&inputMethod, &sonavra::keyboardkit::IBusInputMethod::focusChanged, &controller, follow);
    QObject::connect(&inputMethod, &sonavra::keyboardkit::IBusInputMethod::enabledChanged, &controller, follow);
    QObject::connect(&inputMethod, &sonavra::keyboardkit::IBusInputMethod::passwordFieldChanged, &controller, follow);
    QObject::connect(&inputMethod, &sonavra::keyboardkit::IBusInputMethod::clientChanged, &controller,
                     [&](const QString &client) {
                         hostDetection.clientChanged(
                             HostDetection::hostFromClient(client, sonavra::keyboardkit::activeWindowProgram));
                     });
    QObject::connect(&inputMethod, &sonavra::keyboardkit::IBusInputMethod::surroundingTextChanged, &controller, [&] {
        if (contextWait.isActive())
            appear();
        controller.textDidChange();
    });
    // Without its daemon the engine serves no field; a restarted daemon starts a fresh keyboard
    // when it needs one, and that one types whatever result is still waiting.
    QObject::connect(
        &inputMethod, &sonavra::keyboardkit::IBusInputMethod::disconnected, &application,
        [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    if (parser.isSet(activate))
        inputMethod.activate();
    return application.exec();
}

} // namespace keyboard
