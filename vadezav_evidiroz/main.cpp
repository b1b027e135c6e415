// vadezav-evidiroz: the keyboard program. An IBus engine in its own process with its own keyboard
// window; it dictates through the app over the shared container.
#include "KeyboardProgram.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vadezav-evidiroz"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return keyboard::runKeyboardProgram(application);
}
