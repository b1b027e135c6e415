#pragma once

#include <QString>

namespace sonavra::test {

// The private PulseAudio server of the pulse fixture: a null sink whose monitor, remapped as a
// source, is the default input. What is played into the sink is what the input hears.
QString pulseSink();
QString pulseMicrophone();

// Brings back that layout, which other tests of the server may have changed.
void restorePulseMicrophone();

// Plays an audio file into the sink; true when the player finished cleanly.
bool playIntoSink(const QString &file, int timeoutMs = 30000);

} // namespace sonavra::test
