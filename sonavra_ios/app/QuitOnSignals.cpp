// The quit on signals and on the window's close, shared by the program and its test drivers.
#include "app/QuitOnSignals.h"

#include "app/SonavraApp.h"
#include "foundation/async/Detach.h"
#include "shell/app/AppController.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace sonavra {

namespace {

// SIGINT, SIGTERM and SIGHUP quit as closing the window does: the take in progress ends as a
// stop would and the program quits once it is stored (see quitWhenStored), and the instance
// socket and lock are released as on a normal quit. A second signal quits at once, leaving the
// take to the next start. The handler only writes a byte; the loop does the rest.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Every quit of the running program: what is under way is ended and stored first.
QCoro::Task<void> quitWhenStored(QPointer<sonavra::SonavraApp> app)
{
    static bool quitting = false;
    if (std::exchange(quitting, true)) {
        // Unwinding now would destroy the parts the first quit still runs in. The take's audio
        // is on disk and the next start stores and transcribes it, as after a crash.
        if (app)
            app->appController().clearSharedStateForExit();
        std::fflush(nullptr);
        ::_exit(0);
    }
    if (app) {
        QCoro::Task<void> ending = app->appController().prepareToQuit();
        co_await ending;
    }
    QCoreApplication::quit();
}

} // namespace

void quitOnSignals(QCoreApplication &application, SonavraApp &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QPointer<sonavra::SonavraApp> target(&app);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [target] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        sonavra::detach(quitWhenStored(target), QStringLiteral("quitting on a signal"));
    });
    // Closing the window quits the same way.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &application,
                     [target] { sonavra::detach(quitWhenStored(target), QStringLiteral("quitting")); });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace sonavra
