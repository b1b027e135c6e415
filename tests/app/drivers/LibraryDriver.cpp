// The program's window and state, started the way sonavra-ios starts them, driven from inside:
// from the settings' model library it downloads the on-device "tiny" voice model through its
// sheet, then opens the library as the active mode's voice-model picker and picks the model.
// Exits 0 once the mode's file names the model.
//   library-driver [model-id]: with an identifier, downloads that model through its sheet and
//   exits 0 once the download is over (nothing picked, no take).
#include "app/SonavraApp.h"
#include "models/ModelManager.h"
#include "shell/app/AppController.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "support/app/ProgramDriver.h"

#include <QApplication>
#include <QQuickItem>

#include <qcoro/qcorotask.h>

using namespace sonavra;
using sonavra::test::WindowDriver;

namespace {

const test::ProgramDriver driver(QStringLiteral("library-driver"));

QString downloadOnly; // the model of a download-only run

int drive(SonavraApp &app, const WindowDriver &ui)
{
    const QString wanted = downloadOnly.isEmpty() ? QStringLiteral("tiny") : downloadOnly;
    ModeManager &modes = app.appController().modeManager();
    ModelManager &models = app.appController().modelManager();
    if (!ui.waitFor([&] { return !modes.modes().isEmpty(); }, 30000))
        return driver.fail(QStringLiteral("no modes"));
    if (!app.onboardingManager().hasCompletedOnboarding())
        app.onboardingManager().completeOnboarding();
    ui.settle();

    // Settings, then Models.
    app.routeManager().navigate(Route::settings());
    ui.settle();
    QQuickItem *modelsRow = ui.awaitShown(QStringLiteral("modelsRow"));
    if (!modelsRow)
        return driver.fail(QStringLiteral("no Models row in the settings"));
    ui.press(modelsRow);
    QQuickItem *library = ui.awaitShown(QStringLiteral("modelLibraryView"));
    if (!library)
        return driver.fail(
            QStringLiteral("the library did not open (%1 routes, top %2)")
                .arg(app.routeManager().path().size())
                .arg(app.routeManager().path().isEmpty() ? QString() : app.routeManager().path().last().traceName()));
    const auto tinyRow = [](QQuickItem *row) { return row->property("modelId").toString() == QLatin1String("tiny"); };
    const auto wantedRow = [&wanted](QQuickItem *row) { return row->property("modelId").toString() == wanted; };
    QQuickItem *row = ui.shownIn(library, QStringLiteral("modelLibraryRow"), wantedRow);
    if (!row)
        return driver.fail(QStringLiteral("no row for the model ") + wanted);
    QMetaObject::invokeMethod(row, "handleTap"); // the download button's action: the sheet
    ui.settle();
    QQuickItem *download = ui.awaitShown(QStringLiteral("mainAction"));
    if (!download || !download->property("text").toString().startsWith(QLatin1String("Download")))
        return driver.fail(QStringLiteral("the sheet offers no download"));
    ui.press(download);
    if (!ui.waitFor([&] { return models.installedVoiceModelIDs().contains(wanted); }, 60000))
        return driver.fail(QStringLiteral("the download did not finish"));
    if (!downloadOnly.isEmpty()) {
        // The download is over once its progress is gone: the model is installed and prepared.
        if (!ui.waitFor([&] { return !models.voiceModelDownloadProgress().contains(wanted); }, 120000))
            return driver.fail(QStringLiteral("the download's last step did not end"));
        return 0;
    }
    library->setProperty("detailModelId", QString());
    ui.settle();

    // The active mode's voice-model picker.
    const Mode active = modes.activeMode();
    app.routeManager().navigate(Route::modelLibrary(ModelType::voice, active));
    ui.settle();
    QQuickItem *picker = ui.awaitShown(QStringLiteral("modelLibraryView"),
                                       [](QQuickItem *v) { return v->property("hasSelectionMode").toBool(); });
    if (!picker)
        return driver.fail(QStringLiteral("the picker did not open"));
    QQuickItem *pick = ui.shownIn(picker, QStringLiteral("modelLibraryRow"), tinyRow);
    if (!pick)
        return driver.fail(QStringLiteral("no row for the tiny model in the picker"));
    QMetaObject::invokeMethod(pick, "handleTap");
    ui.settle();
    bool savedWithTiny = false;
    QObject::connect(&modes, &ModeManager::modeSaved, &modes, [&](const QString &key, bool ok) {
        if (ok && key == active.key)
            for (const Mode &m : modes.modes())
                if (m.key == key && m.voiceModelID == QLatin1String("tiny"))
                    savedWithTiny = true;
    });
    if (!ui.waitFor([&] { return savedWithTiny; }, 30000))
        return driver.fail(QStringLiteral("the mode was not stored with the model"));
    // The model was warmed up for the mode: let it go before the state objects do.
    QCoro::waitFor(models.releaseResidentVoiceModel());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavra-ios"));
    if (argc > 1)
        downloadOnly = QString::fromLocal8Bit(argv[1]);
    return driver.run(drive);
}
