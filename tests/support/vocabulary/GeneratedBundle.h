#pragma once
// A vocabulary engine bundle made of generated models: the acoustic model hears letters as
// phonemes (<pad> 0, "|" 1, a…z 2…27) and the grapheme-to-phoneme model spells words back.
// The generators are make_acoustic_model.py and make_g2p_model.py beside this file.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace sonavocab::test {

int64_t letterId(QChar c);
// The folder of the generator scripts.
QString generators();
void runPython(const QStringList& arguments);
// acoustic.onnx (28 tokens), the g2p encoder and decoder, and vocab.json, into `bundle`. The
// acoustic model hears token k in a frame whose samples are `step` * k.
void writeBundle(const QString& bundle, double step = 0.1);
// Audio in which each letter of the words is heard for four frames of 320 samples, with a
// pause of ten frames between words, for an acoustic model of the given step.
std::vector<float> speech(const QStringList& spoken, double step = 0.1);

} // namespace sonavocab::test
