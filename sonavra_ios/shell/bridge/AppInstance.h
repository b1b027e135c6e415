#pragma once

#include <QString>

namespace sonavra::AppInstance {

inline constexpr const char *kProgram = "sonavra-ios";

// The running app's socket for a container, in the user's runtime folder (empty: the default
// one). The app holds "<socket>.lock" exclusively for as long as it runs.
QString socketPath(const QString &containerPath, const QString &runtimeFolder = {});
// Whether a running app holds the lock beside this socket; a crashed app holds none.
bool isRunning(const QString &socketPath);

// The app's program for the extensions to run: the one installed beside the calling program,
// else the first on PATH; empty when there is none.
QString programPath();

} // namespace sonavra::AppInstance
