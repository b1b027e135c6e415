// The program's window and state, started the way sonavra-ios starts them, driven from inside:
//   onboarding-driver walk     taps through onboarding (Message and Note as the use cases) to
//                              its end and exits once the new modes are on disk;
//   onboarding-driver inspect  prints what the window opens on and the stored modes as JSON.
// The gates and card loops run on a stepped clock, so the walk takes no real waiting.
#include "app/SonavraApp.h"
#include "shell/app/AppController.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "support/ManualClock.h"
#include "support/app/ProgramDriver.h"
#include "ui/onboarding/SystemSettings.h"
#include "ui/tutorials/StepPlayer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <cstdio>

using namespace sonavra;
using sonavra::test::WindowDriver;

namespace {

const test::ProgramDriver driver(QStringLiteral("onboarding-driver"));

int walk(SonavraApp &app, const WindowDriver &ui, test::ManualClock &clock)
{
    OnboardingManager &onboarding = app.onboardingManager();
    ModeManager &modes = app.appController().modeManager();
    // A user reaches the use cases long after the start-up load of the stored modes.
    ui.waitFor([&] { return !modes.modes().isEmpty(); }, 30000);
    QSet<QString> saved;
    QObject::connect(&modes, &ModeManager::modeSaved, &modes, [&](const QString &key, bool ok) {
        if (ok)
            saved.insert(key);
    });
    for (int taps = 0; !onboarding.hasCompletedOnboarding(); ++taps) {
        if (taps > 60)
            return driver.fail(QStringLiteral("stuck on page %1").arg(onboarding.flow().page));
        if (onboarding.flow().page == 1) {
            for (const char *card : {"usecaseCard1", "usecaseCard3"}) {
                QQuickItem *item = ui.shown(QString::fromLatin1(card));
                if (!item)
                    return driver.fail(QStringLiteral("no use-case card"));
                ui.click(item);
            }
        }
        QQuickItem *button = ui.shown(QStringLiteral("unibutton"));
        for (int i = 0; !(button && button->isEnabled()) && i < 40; ++i) {
            clock.advance(std::chrono::milliseconds(500));
            ui.settle();
            button = ui.shown(QStringLiteral("unibutton"));
        }
        if (!button || !button->isEnabled())
            return driver.fail(QStringLiteral("no open button on page %1").arg(onboarding.flow().page));
        ui.click(button);
    }
    if (!ui.waitFor([&] { return saved.size() >= 2; }, 30000))
        return driver.fail(QStringLiteral("the new modes were not saved"));
    return 0;
}

int inspect(SonavraApp &app, const WindowDriver &ui)
{
    ModeManager &modes = app.appController().modeManager();
    // The stored modes come in with the start-up tasks.
    if (!ui.waitFor([&] { return app.appController().didInitialize(); }, 60000))
        return driver.fail(QStringLiteral("the start-up tasks did not end"));
    ui.settle();
    QQuickItem *screen = ui.rootScreen();
    QJsonArray names;
    for (const Mode &mode : modes.modes())
        names.append(mode.name);
    const QJsonObject report{{"screen", screen ? screen->objectName() : QString()},
                             {"modes", names},
                             {"activeMode", modes.activeMode().name},
                             {"completed", app.onboardingManager().hasCompletedOnboarding()}};
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    const QString action = application.arguments().value(1);
    if (action != QLatin1String("walk") && action != QLatin1String("inspect"))
        return driver.fail(QStringLiteral("usage: onboarding-driver walk|inspect"));

    test::ManualClock clock;
    StepPlayer::setClock(&clock);
    SystemSettings::setOpener([](SystemSettings::Page) { return true; });
    const int code = driver.run([&](SonavraApp &app, const WindowDriver &ui) {
        return action == QLatin1String("walk") ? walk(app, ui, clock) : inspect(app, ui);
    });
    StepPlayer::setClock(nullptr);
    return code;
}
