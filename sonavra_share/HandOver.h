#pragma once

#include <QString>

namespace sonavra::share {

// The app's program: the one installed beside this program, else the first on PATH. Empty when
// there is none.
QString findApp();

// Hands a copy in the container to the app: runs it with "--transcribe-file COPY" and waits for
// its answer, which it prints to this program's own output and error. Returns the app's exit
// code; 127 when the app cannot be started, with the reason on stderr.
int handOver(const QString &app, const QString &copyPath);

} // namespace sonavra::share
