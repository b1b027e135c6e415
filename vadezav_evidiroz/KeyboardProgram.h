#pragma once

class QCoreApplication;
class QGuiApplication;
class QQmlEngine;

namespace keyboard {

class KeyboardController;

// Registers the keyboard window's types and the controller as its singleton, and lets `engine`
// find the shared QML modules.
void registerQmlTypes(KeyboardController &controller, QQmlEngine &engine);
// "qrc:/vadezav_evidiroz/qml/KeyboardWindow.qml"
const char *keyboardWindowUrl();

// Parses the command line, connects to the input method and runs the keyboard until the daemon
// goes away. "--ibus": started by the daemon from the component file. "--xml": prints the
// component file and exits.
int runKeyboardProgram(QGuiApplication &application);
// --help and --version, answered before there is a display to connect to.
int answerCommandLine(QCoreApplication &application);

} // namespace keyboard
