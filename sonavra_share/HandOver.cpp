#include "sonavra_share/HandOver.h"

#include "shell/bridge/AppInstance.h"
#include "sonavra_share/ShareCopy.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace sonavra::share {

namespace {

constexpr int kStartWindow = 120000;           // ms for a starting app's first answer
constexpr int kProbeWindow = 500;              // ms per look at the socket while it starts
constexpr int kAnswerTimeout = 30 * 60 * 1000; // ms: the answer comes once the text is stored

bool isAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString findApp()
{
    return AppInstance::programPath();
}

void ensureAppAnswers(const QString &app, const QString &socketPath)
{
    if (AppInstance::isRunning(socketPath)) {
        // Running, perhaps still starting: its first answer comes once it has looked for copies.
        if (AppInstance::send(socketPath, AppInstance::openRequest(), kStartWindow, kStartWindow))
            return;
        throw ShareError(QStringLiteral("The running app (%1) does not answer").arg(app));
    }
    // The app outlives this program: its output goes nowhere, so a caller reading this
    // program's output is not held open by it.
    QProcess process;
    process.setProgram(app);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw ShareError(QStringLiteral("Could not start %1: %2").arg(app, process.errorString()));
    const QDeadlineTimer deadline(kStartWindow);
    while (!deadline.hasExpired()) {
        if (AppInstance::send(socketPath, AppInstance::openRequest(), kStartWindow, kProbeWindow))
            return;
        // It ended without answering: it could not start, or handed over to another start
        // that won the race, which then answers.
        if (!isAlive(pid) && !AppInstance::isRunning(socketPath))
            throw ShareError(QStringLiteral("%1 ended before it answered; start it on its own to see why").arg(app));
        QThread::msleep(50);
    }
    throw ShareError(QStringLiteral("%1 did not answer within %2 s").arg(app).arg(kStartWindow / 1000));
}

std::optional<QJsonObject> handOver(const QString &socketPath, const QString &copyPath)
{
    return AppInstance::send(socketPath, AppInstance::transcribeFileRequest(copyPath), kAnswerTimeout, kStartWindow);
}

} // namespace sonavra::share
