/*
 * Arranges a PulseAudio server's inputs and plays audio into its sink by running pactl and paplay
 * as child processes, and measures recordings from their WAV headers on disk. The sink and source
 * names are read from the environment at each call, so layout and playback agree on them.
 * playIntoTake joins both halves: it plays to the end, then polls the files until the recording
 * has grown.
 */
#include "support/PulseInput.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QtTest/QTest>

#include <algorithm>

namespace sonavra::test {

QString pulseSink()
{
    return qEnvironmentVariable("SONAVRA_PULSE_SINK", "sonavra_test_sink");
}
QString pulseMicrophone()
{
    return qEnvironmentVariable("SONAVRA_PULSE_SOURCE", "sonavra_test_mic");
}

void restorePulseMicrophone()
{
    QProcess modules;
    modules.start("pactl", {"list", "short", "modules"});
    modules.waitForFinished();
    // Loading the remap again would add another source, so it is loaded only when no listed module
    // names it.
    if (!QString::fromUtf8(modules.readAllStandardOutput()).contains("source_name=" + pulseMicrophone()))
        QProcess::execute("pactl", {"load-module", "module-remap-source", "master=" + pulseSink() + ".monitor",
                                    "source_name=" + pulseMicrophone()});
    QProcess::execute("pactl", {"suspend-source", pulseMicrophone(), "0"});
    QProcess::execute("pactl", {"set-default-source", pulseMicrophone()});
}

PulseInputsAway::PulseInputsAway()
{
    QProcess modules;
    modules.start("pactl", {"list", "short", "modules"});
    modules.waitForFinished();
    // Tabs separate the fields of a short line, and the first is the module's index, which
    // unload-module takes.
    for (const QString &line : QString::fromUtf8(modules.readAllStandardOutput()).split('\n'))
        if (line.contains("module-remap-source"))
            QProcess::execute("pactl", {"unload-module", line.section('\t', 0, 0)});
}

bool playIntoSink(const QString &file, int timeoutMs)
{
    QProcess player;
    player.start("paplay", {"--device=" + pulseSink(), file});
    // After a timeout this is false, and the destructor of QProcess kills the player.
    return player.waitForFinished(timeoutMs) && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
}

// The caller owns the player: destroying it early cuts the sound off. Null when paplay could not
// start.
std::unique_ptr<QProcess> startPlayingIntoSink(const QString &file)
{
    auto player = std::make_unique<QProcess>();
    player->start("paplay", {"--device=" + pulseSink(), file});
    return player->waitForStarted() ? std::move(player) : nullptr;
}

namespace {

// The length of a RIFF WAVE file from its "fmt " and "data" chunks; 0 when it has neither.
double wavSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(4096);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        // The byte rate sits 8 bytes into the chunk's body, 16 from its id; 16 kHz mono at 16 bits
        // gives 32000.
        if (id == "fmt " && at + 20 <= bytes.size())
            byteRate = qFromLittleEndian<quint32>(bytes.constData() + at + 16);
        // The declared size is capped by the bytes present: at 32000 bytes a second, a declared
        // 64000 with 32000 on disk counts as 1 s.
        if (id == "data")
            return byteRate ? double(std::min<qint64>(size, file.size() - at - 8)) / byteRate : 0;
        // Chunks are padded to even lengths: a size of 5 advances by 14.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return 0;
}

} // namespace

double secondsInTakes(const QString &recordings, const QStringList &earlier)
{
    double longest = 0;
    for (const QString &take : QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!earlier.contains(take))
            longest = std::max(longest, wavSeconds(recordings + "/" + take + "/output.wav"));
    }
    return longest;
}

bool playIntoTake(const QString &file, const QString &recordings, int timeoutMs, const QStringList &earlier)
{
    // Each way this can fail says which, so that a failure seen once on a busy machine can be read.
    const auto failed = [&](const QString &why) {
        qWarning().noquote() << "playIntoTake:" << why << "(take holds" << secondsInTakes(recordings, earlier) << "s)";
        return false;
    };
    QProcess player;
    player.start("paplay", {"--device=" + pulseSink(), file});
    if (!player.waitForStarted(timeoutMs))
        return failed(QStringLiteral("paplay did not start: ") + player.errorString());
    if (!QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, timeoutMs))
        return failed(QStringLiteral("paplay did not finish"));
    if (player.exitStatus() != QProcess::NormalExit || player.exitCode() != 0)
        return failed(QStringLiteral("paplay failed: ") + QString::fromLocal8Bit(player.readAllStandardError()));
    // Measured once the player has ended: 3.2 s here means waiting for 3.7 s. The longest take
    // counts, so an older 10 s take not named in `earlier` would hide a new one's growth.
    const double atEnd = secondsInTakes(recordings, earlier);
    if (!QTest::qWaitFor([&] { return secondsInTakes(recordings, earlier) >= atEnd + 0.5; }, timeoutMs))
        return failed(
            QStringLiteral("the take did not grow by half a second after the speech; it held %1 s then").arg(atEnd));
    return true;
}

} // namespace sonavra::test
