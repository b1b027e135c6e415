// The program's window and state, started the way sonavra-ios starts them (the shared files an
// earlier run kept retried as its start retries them), driven from inside: every start-up notice
// the home screen shows is read and closed with a mouse click on its OK button, until none is
// left once the retry has ended. Prints the notices' texts as JSON: {"notices": [...]}.
#include "app/SonavraApp.h"
#include "foundation/Disk.h"
#include "foundation/async/Detach.h"
#include "shell/app/AppController.h"
#include "shell/app/StartupNotices.h"
#include "shell/bridge/SharedAudioCleanup.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "support/app/ProgramDriver.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

using namespace sonavra;
using sonavra::test::WindowDriver;

namespace {

const test::ProgramDriver driver(QStringLiteral("notices-driver"));

QCoro::Task<void> retryThen(AppController &controller, QStringList copies, std::shared_ptr<bool> done)
{
    try {
        co_await controller.retryKeptShares(std::move(copies));
    } catch (const std::exception &error) {
        driver.fail(QStringLiteral("the retry of the kept shares failed: ") + QString::fromUtf8(error.what()));
    }
    *done = true;
}

int drive(SonavraApp &app, const WindowDriver &ui)
{
    ModeManager &modes = app.appController().modeManager();
    if (!ui.waitFor([&] { return !modes.modes().isEmpty(); }, 30000))
        return driver.fail(QStringLiteral("no modes"));
    if (!app.onboardingManager().hasCompletedOnboarding())
        app.onboardingManager().completeOnboarding();
    auto retried = std::make_shared<bool>(false);
    detach(retryThen(app.appController(), SharedAudioFile::keptCopies(Disk::container().value_or(QString())), retried),
           QStringLiteral("the kept shares"));
    if (!ui.waitFor([&] { return *retried; }, 60000))
        return driver.fail(QStringLiteral("the retry of the kept shares did not end"));
    if (!ui.awaitShown(QStringLiteral("homeView")))
        return driver.fail(QStringLiteral("the home screen did not show"));

    // Every notice still to be told is on screen or about to come up; once the retry has ended,
    // none is added.
    StartupNotices *notices = app.appController().notices();
    if (!notices)
        return driver.fail(QStringLiteral("the program has no start-up notices"));
    QJsonArray told;
    while (!notices->current().isEmpty()) {
        if (told.size() > 10)
            return driver.fail(QStringLiteral("the notices do not stop"));
        const QString pending = notices->current();
        QQuickItem *alert = ui.awaitShown(QStringLiteral("startupNoticeAlert"));
        if (!alert)
            return driver.fail(QStringLiteral("a notice is waiting but none shows: ") + pending);
        QQuickItem *message = WindowDriver::shownIn(alert, QStringLiteral("alertMessage"));
        QQuickItem *ok = WindowDriver::shownIn(alert, QStringLiteral("ok"));
        if (!message || !ok)
            return driver.fail(QStringLiteral("the notice has no message or no OK button"));
        told.append(message->property("text").toString());
        ui.click(ok);
        if (!ui.waitFor([&] { return notices->current() != pending; }, 30000))
            return driver.fail(QStringLiteral("the notice did not close on OK"));
    }
    if (!ui.waitFor([&] { return !ui.shown(QStringLiteral("startupNoticeAlert")); }, 30000))
        return driver.fail(QStringLiteral("a notice stays on screen with nothing left to tell"));
    std::fputs(QJsonDocument(QJsonObject{{"notices", told}}).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    return driver.run(drive);
}
