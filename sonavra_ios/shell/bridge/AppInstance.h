#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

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

// The app's request for a shared copy: the transcribe-file link for the path, every reserved
// character percent-encoded so spaces, "&", "+" and "%" survive.
QUrl transcribeFileLink(const QString &path);
QJsonObject transcribeFileRequest(const QString &path);
// A request that changes nothing; any answer to it says the app has finished starting.
QJsonObject openRequest();

// Sends one request to the running app and waits up to timeout (ms) for its answer, which is
// {"ok": true, "text": ..., "warning": ...} or {"ok": false, "error": ...}. None when there is no
// app or it did not answer; {"ok": false} when the socket's owner is another user.
// connectWindow: how long to wait for an app that is still starting (ms).
std::optional<QJsonObject> send(const QString &socketPath, const QJsonObject &request, int timeout,
                                int connectWindow = 5000);

// The peer's user id, from the kernel; none when it cannot be read.
std::optional<unsigned> peerUid(qintptr socketDescriptor);

} // namespace sonavra::AppInstance
