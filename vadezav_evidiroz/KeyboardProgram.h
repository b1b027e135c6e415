#pragma once

class QCoreApplication;
class QGuiApplication;
class QQmlEngine;

namespace keyboard {

class KeyboardController;

// Makes `controller` the keyboard window's `KeyboardController` singleton in `engine`, and lets it
// find the QML modules.
void registerQmlTypes(KeyboardController &controller, QQmlEngine &engine);
// "qrc:/Sonavra/Keyboard/KeyboardWindow.qml"
const char *keyboardWindowUrl();

// Parses the command line, connects to the input method and runs the keyboard until the daemon
// goes away. "--ibus": started by the daemon from the component file. "--xml": prints the
// component file and exits.
int runKeyboardProgram(QGuiApplication &application);
// --help and --version, answered before there is a display to connect to.
int answerCommandLine(QCoreApplication &application);

} // namespace keyboard
