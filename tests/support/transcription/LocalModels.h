#pragma once

#include "models/Model.h"
#include "transcription/Transcribing.h"

#include <QString>
#include <QStringList>

namespace sonavra::test {

// Shape of a generated random-weight Whisper model.
struct WhisperShape
{
    int state = 64;
    int heads = 2;
    int layers = 1;
    bool multilingual = true;
    int seed = 1;
    int vocabulary = 0;                                             // tokens; 0: the tokenizer's own count
    int textContext = 0;                                            // tokens; 0: the tokenizer's own
    static WhisperShape tinyReal() { return {384, 6, 4, true, 1}; } // what the tiny DTW preset needs
};

// Writes a Whisper GGML model (header and vocabulary from whisper.cpp's tokenizer-only test
// files, random weights) to path; fails the test on error.
void writeWhisperModel(const QString &path, const WhisperShape &shape = {});
// The same shape, but its decoder says `sentence` with confidence in any audio (each word one
// token of the vocabulary, none twice), so no temperature fallback fires.
void writeSpeakingWhisperModel(const QString &path, const WhisperShape &shape, const QString &sentence);
// A whisper.cpp voice model with this id whose file exists at its localURL().
Model generatedWhisperModel(const QString &id, const WhisperShape &shape = {});

// whisper.cpp's tiny Parakeet test model.
QString parakeetTestModelPath();

// 16 kHz mono floats of a 16-bit PCM WAV file.
Samples readWav16k(const QString &path);
Samples jfkSamples(); // 11 s of speech
// espeak-ng speech resampled to 16 kHz (sox); written into folder.
Samples espeakSamples(const QString &folder, const QString &text);

} // namespace sonavra::test
