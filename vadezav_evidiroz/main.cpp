// vadezav-evidiroz: the keyboard program. An IBus engine in its own process with its own keyboard
// window; it dictates through the app over the shared container.
#include "KeyboardProgram.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Sonavra_KeyboardPlugin)

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            QCoreApplication core(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("vadezav-evidiroz"));
            return keyboard::answerCommandLine(core);
        }
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vadezav-evidiroz"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return keyboard::runKeyboardProgram(application);
}
