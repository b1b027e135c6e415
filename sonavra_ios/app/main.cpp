// The program entry: one running instance per container; a later start hands its link or
// intent to it and prints the answer.
#include "app/QuitOnSignals.h"
#include "app/SonavraApp.h"
#include "foundation/Bundle.h"
#include "foundation/Disk.h"
#include "foundation/Vault.h"
#include "foundation/async/Detach.h"
#include "shell/app/AppController.h"
#include "shell/app/LaunchRequest.h"
#include "shell/app/SingleInstance.h"
#include "shell/bridge/SharedAudioCleanup.h"
#include "foundation/PrivateFiles.h"
#include "platform/notify/NotifyCenter.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kUrlAnswerTimeout = 30000;         // ms: links are answered once handed over
constexpr int kIntentAnswerTimeout = 30 * 60000; // ms: stopping waits for the finished text

int printAnswer(const std::optional<QJsonObject> &answer)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!answer) {
        err << "The running instance did not answer.\n";
        return 1;
    }
    if (!answer->value(QStringLiteral("ok")).toBool()) {
        err << answer->value(QStringLiteral("error")).toString() << '\n';
        return 1;
    }
    if (answer->contains(QStringLiteral("text")))
        out << answer->value(QStringLiteral("text")).toString() << '\n';
    // Done, but not all of it: a stored share whose rewrite failed says why.
    if (answer->contains(QStringLiteral("warning")))
        err << answer->value(QStringLiteral("warning")).toString() << '\n';
    return 0;
}

// Hands the request of this start to the program it just became; runs on after main's own
// frame is busy in exec(), so it takes what it needs by value.
QCoro::Task<void> handleOwnRequest(QPointer<sonavra::SonavraApp> app, sonavra::LaunchRequest request)
{
    const QJsonObject json = request.toJson();
    QCoro::Task<QJsonObject> handling = app->handleRequest(json);
    const QJsonObject answer = co_await handling;
    printAnswer(answer);
}

int answerTimeout(const sonavra::LaunchRequest &request)
{
    // Stopping a take or transcribing a share answers when the text is stored.
    const bool waitsForText = request.kind == sonavra::LaunchRequest::Kind::toggleRecording
                              || (request.kind == sonavra::LaunchRequest::Kind::url
                                  && request.url.host() == QStringLiteral("transcribe-file"));
    return waitsForText ? kIntentAnswerTimeout : kUrlAnswerTimeout;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        QTextStream(stdout) << sonavra::LaunchRequest::usage() << '\n';
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--version")}) {
        QTextStream(stdout) << "sonavra-ios " << sonavra::Bundle::main().appVersion() << '\n';
        return 0;
    }
    // Transcripts, audio and the database are the user's alone, whatever the umask was.
    sonavra::PrivateFiles::restrictNewFiles();
    sonavra::LaunchRequest request;
    try {
        request = sonavra::LaunchRequest::parse(arguments);
    } catch (const sonavra::LaunchRequestError &error) {
        QTextStream(stderr) << error.localizedDescription() << '\n' << sonavra::LaunchRequest::usage() << '\n';
        return 2;
    }
    const std::optional<QString> container = sonavra::Disk::container();
    if (!container) {
        QTextStream(stderr) << "The app-group container cannot be created.\n";
        return 1;
    }
    try {
        sonavra::SingleInstance::ensureRuntimeFolder();
    } catch (const sonavra::platform::NotifyError &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 1;
    }
    const QString socketPath = sonavra::SingleInstance::socketPathFor(*container);
    const int timeout = answerTimeout(request);
    if (sonavra::SingleInstance::isRunning(socketPath)) {
        QCoreApplication core(argc, argv);
        return printAnswer(sonavra::SingleInstance::send(socketPath, request.toJson(), timeout));
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonavra"));
    QApplication::setDesktopFileName(QStringLiteral("sonavra-ios"));
    // The shared workers finish while the application still exists: a job that ends during the
    // application's own teardown would find no application for its timers and event loops.
    struct DrainWorkersFirst
    {
        ~DrainWorkersFirst() { QThreadPool::globalInstance()->waitForDone(); }
    } drainWorkersFirst;
    // Connected before any part of the program exists, so this runs first when the loop ends:
    // nothing is left to use what a keyring that does not answer would say, and the workers
    // waiting for it (the stores' last saves among them) are let go instead of holding the
    // quit for the keyring's time-outs.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { sonavra::Vault::abandonPendingCallsAtQuit(); });

    sonavra::SingleInstance instance(*container);
    try {
        if (!instance.becomePrimary()) // another start won the race
            return printAnswer(sonavra::SingleInstance::send(socketPath, request.toJson(), timeout));
    } catch (const sonavra::platform::NotifyError &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 1;
    }
    sonavra::PrivateFiles::tightenAppFoldersOnce();
    // Temporaries a share program left half-written; a fresh one may be this start's own.
    sonavra::SharedAudioFile::removeStaleCopies(*container);
    // Whole copies whose recording an earlier run never stored are transcribed again; this
    // start's own share goes through its request instead.
    QStringList keptCopies = sonavra::SharedAudioFile::keptCopies(*container);
    if (request.kind == sonavra::LaunchRequest::Kind::url && request.url.host() == QStringLiteral("transcribe-file"))
        keptCopies.removeAll(QUrlQuery(request.url).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded));

    sonavra::SonavraApp app(sonavra::SonavraApp::optionsFor(request));
    sonavra::quitOnSignals(application, app);
    instance.setHandler([&app](QJsonObject json) { return app.handleRequest(std::move(json)); });
    if (!app.show())
        return 1;
    sonavra::detach(app.appController().retryKeptShares(keptCopies),
                    QStringLiteral("takes and shared files kept by the last run"));
    if (request.kind != sonavra::LaunchRequest::Kind::open) {
        QPointer<sonavra::SonavraApp> target(&app);
        QTimer::singleShot(0, &app, [target, request] {
            sonavra::detach(handleOwnRequest(target, request), QStringLiteral("the start's own request"));
        });
    }
    const int code = application.exec();
    app.appController().clearSharedStateForExit();
    return code;
}
