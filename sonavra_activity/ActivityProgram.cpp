/*
 * Wires the activity window together: it finds the container, builds the presence object over it,
 * hands that object to QML and runs the event loop. A missing container or a window that fails to
 * load ends the program with 1.
 */
#include "ActivityProgram.h"

#include "ActivityPresence.h"
#include "foundation/Disk.h"
#include "shell/bridge/AppInstance.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTextStream>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

namespace sonavra::activity {

int runActivityProgram(QGuiApplication &application)
{
    const std::optional<QString> container = Disk::container();
    if (!container) {
        QTextStream(stderr) << "The app-group container cannot be created.\n";
        return 1;
    }
    const QString socket = AppInstance::socketPath(*container);
    // Declared before the engine so that it is destroyed after it, as the QML objects use it.
    ActivityPresence presence({
        .center = ActivityCenter(*container),
        .isAppRunning = [socket] { return AppInstance::isRunning(socket); },
        .runApp =
            [](const QStringList &arguments) {
                const QString app = AppInstance::programPath();
                return !app.isEmpty() && QProcess::startDetached(app, arguments);
            },
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Has to precede load(), which creates the root object with these properties.
    engine.setInitialProperties({{QStringLiteral("presence"), QVariant::fromValue<QObject *>(&presence)}});
    engine.load(QUrl(QString::fromLatin1(kActivityWindowUrl)));
    if (engine.rootObjects().isEmpty())
        return 1;
    return application.exec();
}

} // namespace sonavra::activity
