// sonavra-activity: shows the recording activity that the app announces, with its stop button,
// in a small window kept above the others.
#include "ActivityProgram.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sonavra-activity"));
    QGuiApplication::setDesktopFileName(QStringLiteral("sonavra-activity"));
    // The window hides between takes; the program stays for the next one.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return sonavra::activity::runActivityProgram(application);
}
