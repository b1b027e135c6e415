// The program's window and state, started the way sonavra-ios starts them (with its quit on
// signals), driven from inside while the keyring does not answer: from the home screen a click
// on the settings button, a click on "Models", Esc back to the settings and a click on "Models"
// again, each answered on screen. Prints "answering" once all of it is done, then runs until a
// signal quits it as it quits the program.
#include "app/QuitOnSignals.h"
#include "app/SonavraApp.h"
#include "foundation/Vault.h"
#include "shell/app/AppController.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "support/app/ProgramDriver.h"

#include <QApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTextStream>

using namespace sonavra;
using sonavra::test::WindowDriver;

namespace {

const test::ProgramDriver driver(QStringLiteral("keyring-driver"));

// Generous: the machine is shared. A window held by the keyring stays held for minutes.
constexpr int kBound = 60000;

QQuickItem *top(const WindowDriver &ui)
{
    QQuickItem *stack = ui.rootScreen();
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

bool topIs(const WindowDriver &ui, const char *name)
{
    QQuickItem *item = top(ui);
    return item && item->objectName() == QLatin1String(name) && !ui.rootScreen()->property("busy").toBool();
}

// A frame drawn after `action`: the window is not held.
bool drawsAfter(const WindowDriver &ui, const std::function<void()> &action)
{
    QSignalSpy swapped(ui.window(), &QQuickWindow::frameSwapped);
    action();
    return ui.waitFor([&] { return !swapped.isEmpty(); }, kBound);
}

int drive(SonavraApp &app, const WindowDriver &ui)
{
    if (!app.onboardingManager().hasCompletedOnboarding())
        return driver.fail(QStringLiteral("the onboarding is not done"));
    if (!ui.waitFor([&] { return topIs(ui, "homeView"); }, kBound))
        return driver.fail(QStringLiteral("the home screen did not show"));

    QQuickItem *settings = ui.rootScreen()->findChild<QQuickItem *>(QStringLiteral("settingsButton"));
    if (!settings)
        return driver.fail(QStringLiteral("no settings button"));
    ui.click(settings);
    if (!ui.waitFor([&] { return topIs(ui, "settingsView"); }, kBound))
        return driver.fail(QStringLiteral("the settings did not open"));

    const auto openModels = [&]() -> bool {
        QQuickItem *models = top(ui)->findChild<QQuickItem *>(QStringLiteral("modelsRow"));
        if (!models)
            return false;
        ui.click(models);
        return ui.waitFor([&] { return topIs(ui, "modelLibraryView"); }, kBound);
    };
    if (!openModels())
        return driver.fail(QStringLiteral("the model library did not open"));
    // It answers further input at once: a key takes it back, and a click opens it again.
    if (!drawsAfter(ui, [&] { ui.key(Qt::Key_Escape); }))
        return driver.fail(QStringLiteral("no frame after Esc on the model library"));
    if (!ui.waitFor([&] { return topIs(ui, "settingsView"); }, kBound))
        return driver.fail(QStringLiteral("Esc did not go back to the settings"));
    if (!openModels())
        return driver.fail(QStringLiteral("the model library did not open a second time"));

    QTextStream(stdout) << "answering" << Qt::endl;
    quitOnSignals(*QCoreApplication::instance(), app);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    // As in the program: connected before any part exists, so it runs first at the quit.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { Vault::abandonPendingCallsAtQuit(); });
    return driver.run(drive);
}
