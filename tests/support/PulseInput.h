#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace sonavra::test {

// The private PulseAudio server of the pulse fixture: a null sink whose monitor, remapped as a
// source, is the default input. What is played into the sink is what the input hears.
QString pulseSink();
QString pulseMicrophone();

// Brings back that layout, which other tests of the server may have changed.
void restorePulseMicrophone();

// Takes every input away while it lives: each remapped source is unloaded (the sinks' monitors
// are not listed as inputs). The test microphone comes back when it ends, also after a failure,
// so the tests after it find it.
class PulseInputsAway
{
public:
    PulseInputsAway();
    ~PulseInputsAway() { restorePulseMicrophone(); }
    PulseInputsAway(const PulseInputsAway &) = delete;
    PulseInputsAway &operator=(const PulseInputsAway &) = delete;
};

// Plays an audio file into the sink; true when the player finished cleanly.
bool playIntoSink(const QString &file, int timeoutMs = 30000);
// Starts playing an audio file into the sink and returns at once, so the caller's event loop
// runs while the input hears it (a screen shows its levels and live text meanwhile).
std::unique_ptr<QProcess> startPlayingIntoSink(const QString &file);

// The seconds of audio in the longest `output.wav` of the take folders under `recordings`, as
// far as it has reached the disk (the writer keeps the file whole after every append). The
// folders named in `earlier` (takes of before) are left out.
double secondsInTakes(const QString &recordings, const QStringList &earlier = {});
// Plays an audio file into the sink for a take writing under `recordings`, then waits until the
// take has taken in what was still on its way through the monitor and the capture: half a
// second of audio more than it held when the player ended. True when both happened.
bool playIntoTake(const QString &file, const QString &recordings, int timeoutMs = 30000,
                  const QStringList &earlier = {});

} // namespace sonavra::test
