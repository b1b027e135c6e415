// The program's window and state, started the way sonavra-ios starts them, driven from inside:
// from the settings' model library it downloads the on-device "tiny" voice model through its
// sheet, then opens the library as the active mode's voice-model picker and picks the model.
// Exits 0 once the mode's file names the model.
#include "app/SonavraApp.h"
#include "models/ModelManager.h"
#include "shell/app/AppController.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <functional>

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

QQuickItem *shownIn(QQuickItem *item, const QString &name, const std::function<bool(QQuickItem *)> &match = {})
{
    if (item->objectName() == name && isShown(item) && (!match || match(item)))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownIn(child, name, match))
            return found;
    return nullptr;
}

// A button's own click (the window may lie partly off any screen, where a mouse event at the
// button's centre would not arrive).
void press(QQuickItem *button)
{
    QMetaObject::invokeMethod(button, "clicked");
    settle();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The item once it is on screen and its page has stopped moving in.
QQuickItem *awaitShown(QQuickWindow *window, const QString &name, const std::function<bool(QQuickItem *)> &match = {})
{
    QQuickItem *found = nullptr;
    QPointF last(-1e9, -1e9);
    waitFor([&] {
        settle();
        found = shownIn(window->contentItem(), name, match);
        if (!found)
            return false;
        const QPointF at = found->mapToScene(QPointF(0, 0));
        const bool still = at == last;
        last = at;
        return still;
    }, 10000);
    return found;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "library-driver: " << message << '\n';
    return 1;
}

int drive(SonavraApp &app, QQuickWindow *window)
{
    ModeManager &modes = app.appController().modeManager();
    ModelManager &models = app.appController().modelManager();
    if (!waitFor([&] { return !modes.modes().isEmpty(); }, 10000))
        return fail(QStringLiteral("no modes"));
    if (!app.onboardingManager().hasCompletedOnboarding())
        app.onboardingManager().completeOnboarding();
    settle();

    // Settings, then Models.
    app.routeManager().navigate(Route::settings());
    settle();
    QQuickItem *modelsRow = awaitShown(window, QStringLiteral("modelsRow"));
    if (!modelsRow)
        return fail(QStringLiteral("no Models row in the settings"));
    press(modelsRow);
    QQuickItem *library = awaitShown(window, QStringLiteral("modelLibraryView"));
    if (!library)
        return fail(QStringLiteral("the library did not open (%1 routes, top %2)")
                        .arg(app.routeManager().path().size())
                        .arg(app.routeManager().path().isEmpty() ? QString() : app.routeManager().path().last().traceName()));
    const auto tinyRow = [](QQuickItem *row) { return row->property("modelId").toString() == QLatin1String("tiny"); };
    QQuickItem *row = shownIn(library, QStringLiteral("modelLibraryRow"), tinyRow);
    if (!row)
        return fail(QStringLiteral("no row for the tiny model"));
    QMetaObject::invokeMethod(row, "handleTap"); // the download button's action: the sheet
    settle();
    QQuickItem *download = awaitShown(window, QStringLiteral("mainAction"));
    if (!download || !download->property("text").toString().startsWith(QLatin1String("Download")))
        return fail(QStringLiteral("the sheet offers no download"));
    press(download);
    if (!waitFor([&] { return models.installedVoiceModelIDs().contains(QStringLiteral("tiny")); }, 60000))
        return fail(QStringLiteral("the download did not finish"));
    library->setProperty("detailModelId", QString());
    settle();

    // The active mode's voice-model picker.
    const Mode active = modes.activeMode();
    app.routeManager().navigate(Route::modelLibrary(ModelType::voice, active));
    settle();
    QQuickItem *picker = awaitShown(window, QStringLiteral("modelLibraryView"),
                                    [](QQuickItem *v) { return v->property("hasSelectionMode").toBool(); });
    if (!picker)
        return fail(QStringLiteral("the picker did not open"));
    QQuickItem *pick = shownIn(picker, QStringLiteral("modelLibraryRow"), tinyRow);
    if (!pick)
        return fail(QStringLiteral("no row for the tiny model in the picker"));
    QMetaObject::invokeMethod(pick, "handleTap");
    settle();
    bool savedWithTiny = false;
    QObject::connect(&modes, &ModeManager::modeSaved, &modes, [&](const QString &key, bool ok) {
        if (ok && key == active.key)
            for (const Mode &m : modes.modes())
                if (m.key == key && m.voiceModelID == QLatin1String("tiny"))
                    savedWithTiny = true;
    });
    if (!waitFor([&] { return savedWithTiny; }, 10000))
        return fail(QStringLiteral("the mode was not stored with the model"));
    // The model was warmed up for the mode: let it go before the state objects do.
    QCoro::waitFor(models.releaseResidentVoiceModel());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    int code = 1;
    {
        SonavraApp app;
        if (!app.show())
            return fail(QStringLiteral("the window could not be built"));
        auto *window = qobject_cast<QQuickWindow *>(app.engine()->rootObjects().value(0));
        if (!window)
            return fail(QStringLiteral("no window"));
        settle();
        code = drive(app, window);
    }
    return code;
}
