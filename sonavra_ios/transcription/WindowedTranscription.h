#pragma once

#include "foundation/Cancellation.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/ChunkedTranscription.h"
#include "transcription/Transcript.h"

#include <QCoroTask>

#include <cstddef>
#include <functional>
#include <span>

namespace sonavra {

// How a long take is cut: windows of at most `window` samples, each ending at the quietest
// moment of its last `search` samples so that no word is split between two windows.
struct TranscriptionWindows
{
    std::size_t window = maxChunkSamples / 2; // five minutes: what one take above ten is cut into
    std::size_t search = 16000 * 10;
    std::size_t frame = 16000 / 50; // the stretch whose loudness is compared (20 ms)
    // Room held past each window so that an engine appending trailing silence (whisper.cpp's
    // 0.3 s) does it in the window's own buffer instead of a second copy of it.
    std::size_t headroom = 16000 * 3 / 10;
};

// Where to end a window cut from `samples` (whose length is more than the window's): the middle of
// the quietest frame among the last `windows.search` samples of the first `windows.window` samples.
std::size_t quietestCut(std::span<const float> samples, const TranscriptionWindows &windows);

// Transcribes `file` (mono, 16 kHz, longer than one window) window by window: only one window's
// samples (and the part carried into the next one) are held at a time. Each window's transcript
// is timed from its own start; the result joins their texts and moves their segments to the
// take's time line. The file is read off the caller's thread. A read error is an
// AudioFileException; the first failing window ends the whole operation with its error.
using WindowTranscriber = std::function<QCoro::Task<Transcript>(Samples window)>;
QCoro::Task<Transcript> transcribeInWindows(std::shared_ptr<AudioFile> file, WindowTranscriber transcribeWindow,
                                            CancelToken cancel, TranscriptionWindows windows = {});

} // namespace sonavra
