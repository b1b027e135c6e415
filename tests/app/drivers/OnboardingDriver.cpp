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
#include "ui/onboarding/SystemSettings.h"
#include "ui/tutorials/StepPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QTextStream>

#include <cstdio>

using namespace sonavra;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

bool isShown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    return true;
}

// The first shown item of that name, through the visual tree (delegates included).
QQuickItem *shownIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name && isShown(item))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownIn(child, name))
            return found;
    return nullptr;
}

QQuickItem *shown(QQuickWindow *window, const QString &name)
{
    return shownIn(window->contentItem(), name);
}

void click(QQuickWindow *window, QQuickItem *item)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

int fail(const QString &message)
{
    QTextStream(stderr) << "onboarding-driver: " << message << '\n';
    return 1;
}

int walk(SonavraApp &app, QQuickWindow *window, test::ManualClock &clock)
{
    OnboardingManager &onboarding = app.onboardingManager();
    ModeManager &modes = app.appController().modeManager();
    // A user reaches the use cases long after the start-up load of the stored modes.
    QElapsedTimer loading;
    loading.start();
    while (modes.modes().isEmpty() && loading.elapsed() < 10000)
        QTest::qWait(20);
    QSet<QString> saved;
    QObject::connect(&modes, &ModeManager::modeSaved, &modes, [&](const QString &key, bool ok) {
        if (ok)
            saved.insert(key);
    });
    for (int taps = 0; !onboarding.hasCompletedOnboarding(); ++taps) {
        if (taps > 60)
            return fail(QStringLiteral("stuck on page %1").arg(onboarding.flow().page));
        if (onboarding.flow().page == 1) {
            for (const char *card : {"usecaseCard1", "usecaseCard3"}) {
                QQuickItem *item = shown(window, QString::fromLatin1(card));
                if (!item)
                    return fail(QStringLiteral("no use-case card"));
                click(window, item);
            }
        }
        QQuickItem *button = shown(window, QStringLiteral("unibutton"));
        for (int i = 0; !(button && button->isEnabled()) && i < 40; ++i) {
            clock.advance(std::chrono::milliseconds(500));
            settle();
            button = shown(window, QStringLiteral("unibutton"));
        }
        if (!button || !button->isEnabled())
            return fail(QStringLiteral("no open button on page %1").arg(onboarding.flow().page));
        click(window, button);
    }
    QElapsedTimer waited;
    waited.start();
    while (saved.size() < 2 && waited.elapsed() < 10000)
        QTest::qWait(20);
    return saved.size() >= 2 ? 0 : fail(QStringLiteral("the new modes were not saved"));
}

int inspect(SonavraApp &app, QQuickWindow *window)
{
    ModeManager &modes = app.appController().modeManager();
    // The stored modes come in with the start-up tasks.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000)
        QTest::qWait(50);
    QQuickItem *loader = window->findChild<QQuickItem *>(QStringLiteral("root"));
    QQuickItem *screen = loader ? loader->childItems().value(0) : nullptr;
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
        return fail(QStringLiteral("usage: onboarding-driver walk|inspect"));

    test::ManualClock clock;
    StepPlayer::setClock(&clock);
    SystemSettings::setOpener([](SystemSettings::Page) { return true; });
    int code = 1;
    {
        SonavraApp app;
        if (!app.show())
            return fail(QStringLiteral("the window could not be built"));
        auto *window = qobject_cast<QQuickWindow *>(app.engine()->rootObjects().value(0));
        if (!window)
            return fail(QStringLiteral("no window"));
        settle();
        code = action == QLatin1String("walk") ? walk(app, window, clock) : inspect(app, window);
    }
    StepPlayer::setClock(nullptr);
    return code;
}
