#pragma once

class QCoreApplication;

namespace sonavra {

class SonavraApp;

// SIGINT, SIGTERM and SIGHUP quit as closing the window does: the take in progress ends as a
// stop would and the program quits once it is stored, and the instance socket and lock are
// released as on a normal quit. A second signal quits at once, leaving the take to the next
// start. Both outlive nothing: call once, with the application and the program's state.
void quitOnSignals(QCoreApplication &application, SonavraApp &app);

} // namespace sonavra
