// sonavra-activity: shows the recording activity that the app announces, with its stop button,
// in a small window kept above the others.
#include "ActivityProgram.h"

#include "foundation/Bundle.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Sonavra_ActivityPlugin)

int main(int argc, char *argv[])
{
    // Answered before there is a display to connect to.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs("usage: sonavra-activity\n"
                       "       sonavra-activity --help | --version\n"
                       "Shows a take under way in a small window kept above the others, with a button that\n"
                       "stops it; the window hides between takes. Start it with the session.\n",
                       stdout);
            return 0;
        }
        if (argument == "--version") {
            QCoreApplication core(argc, argv);
            std::printf("sonavra-activity %s\n", sonavra::Bundle::main().appVersion().toUtf8().constData());
            return 0;
        }
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sonavra-activity"));
    QGuiApplication::setDesktopFileName(QStringLiteral("sonavra-activity"));
    // The window hides between takes; the program stays for the next one.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return sonavra::activity::runActivityProgram(application);
}
