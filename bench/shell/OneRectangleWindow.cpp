// The peer of the program's first frame in bench/shell/first-frame: a Qt Quick window that
// shows one rectangle.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 400; height: 700; visible: true\n"
                    "    Rectangle { anchors.fill: parent; anchors.margins: 20; color: \"steelblue\" } }\n");
    return app.exec();
}
