#pragma once

class QGuiApplication;

namespace keyboard {

// Parses the command line, connects to the input method and runs the keyboard until the daemon
// goes away. "--ibus": started by the daemon from the component file. "--xml": prints the
// component file and exits.
int runKeyboardProgram(QGuiApplication &application);

} // namespace keyboard
