#include "sonavra_share/HandOver.h"

#include "shell/bridge/AppInstance.h"

#include <QProcess>
#include <QTextStream>

namespace sonavra::share {

QString findApp()
{
    return AppInstance::programPath();
}

int handOver(const QString &app, const QString &copyPath)
{
    QProcess process;
    // The app's answer (the text, or why it refused) is this program's answer.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(app, {QStringLiteral("--transcribe-file"), copyPath});
    if (!process.waitForStarted(-1)) {
        QTextStream(stderr) << "Could not start " << app << ": " << process.errorString() << '\n';
        return 127;
    }
    // The app answers once the text is stored, or gives up by itself.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        QTextStream(stderr) << app << " stopped before it answered\n";
        return 1;
    }
    return process.exitCode();
}

} // namespace sonavra::share
