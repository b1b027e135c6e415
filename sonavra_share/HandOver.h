#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sonavra::share {

// The app's program: the one installed beside this program, else the first on PATH. Empty when
// there is none.
QString findApp();

// Makes sure the app runs and has finished starting, so that a copy made now is this share's
// alone (a starting app takes the copies it finds for ones an earlier run left behind). When it
// is not running it is started on its own, with no request and no terminal, and this waits for
// its first answer, not for the process. Throws ShareError when it cannot be started or never
// answers.
void ensureAppAnswers(const QString &app, const QString &socketPath);

// Hands a copy in the container to the running app and waits for its answer: the text, or why
// it refused the copy. None when the app did not answer.
std::optional<QJsonObject> handOver(const QString &socketPath, const QString &copyPath);

} // namespace sonavra::share
