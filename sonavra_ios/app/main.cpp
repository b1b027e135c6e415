// The program entry: one running instance per container; a later start hands its link or
// intent to it and prints the answer.
#include "app/SonavraApp.h"
#include "foundation/Disk.h"
#include "foundation/async/Detach.h"
#include "shell/app/LaunchRequest.h"
#include "shell/app/SingleInstance.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kUrlAnswerTimeout = 30000;       // ms: links are answered once handed over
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
    return 0;
}

// The start's own request, answered by this first instance. A named coroutine with its
// arguments by value: a lambda's captures would be gone once Qt has run the slot.
QCoro::Task<void> answerOwnRequest(QPointer<sonavra::SonavraApp> app, sonavra::LaunchRequest request)
{
    QCoro::Task<QJsonObject> handling = app->handleRequest(request.toJson());
    const QJsonObject answer = co_await handling;
    if (request.kind == sonavra::LaunchRequest::Kind::toggleRecording)
        printAnswer(answer);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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
    const QString socketPath = sonavra::SingleInstance::socketPathFor(*container);
    const int timeout = request.kind == sonavra::LaunchRequest::Kind::toggleRecording ? kIntentAnswerTimeout
                                                                                       : kUrlAnswerTimeout;
    if (sonavra::SingleInstance::isRunning(socketPath)) {
        QCoreApplication core(argc, argv);
        return printAnswer(sonavra::SingleInstance::send(socketPath, request.toJson(), timeout));
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonavra"));
    QApplication::setDesktopFileName(QStringLiteral("sonavra-ios"));

    sonavra::SingleInstance instance(*container);
    if (!instance.becomePrimary()) // another start won the race
        return printAnswer(sonavra::SingleInstance::send(socketPath, request.toJson(), timeout));

    sonavra::SonavraApp app;
    instance.setHandler([&app](QJsonObject json) { return app.handleRequest(std::move(json)); });
    if (!app.show())
        return 1;
    if (request.kind != sonavra::LaunchRequest::Kind::open) {
        QTimer::singleShot(0, &app, [&app, request] {
            sonavra::detach(answerOwnRequest(&app, request), QStringLiteral("the start's own request"));
        });
    }
    return application.exec();
}
