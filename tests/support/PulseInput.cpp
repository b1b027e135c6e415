#include "support/PulseInput.h"

#include <QProcess>

namespace sonavra::test {

QString pulseSink() { return qEnvironmentVariable("SONAVRA_PULSE_SINK", "sonavra_test_sink"); }
QString pulseMicrophone() { return qEnvironmentVariable("SONAVRA_PULSE_SOURCE", "sonavra_test_mic"); }

void restorePulseMicrophone()
{
    QProcess modules;
    modules.start("pactl", {"list", "short", "modules"});
    modules.waitForFinished();
    if (!QString::fromUtf8(modules.readAllStandardOutput()).contains("source_name=" + pulseMicrophone()))
        QProcess::execute("pactl", {"load-module", "module-remap-source", "master=" + pulseSink() + ".monitor",
                                    "source_name=" + pulseMicrophone()});
    QProcess::execute("pactl", {"suspend-source", pulseMicrophone(), "0"});
    QProcess::execute("pactl", {"set-default-source", pulseMicrophone()});
}

bool playIntoSink(const QString &file, int timeoutMs)
{
    QProcess player;
    player.start("paplay", {"--device=" + pulseSink(), file});
    return player.waitForFinished(timeoutMs) && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
}

std::unique_ptr<QProcess> startPlayingIntoSink(const QString &file)
{
    auto player = std::make_unique<QProcess>();
    player->start("paplay", {"--device=" + pulseSink(), file});
    return player->waitForStarted() ? std::move(player) : nullptr;
}

} // namespace sonavra::test
