// The phoneme inventory of the vocabulary bundle: any bytes either load or are refused, and a
// loaded inventory encodes any text.
#include "Sonavocab/PhonemeVocab.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const sonavocab::PhonemeVocab vocab = sonavocab::PhonemeVocab::parse(bytes, QStringLiteral("vocab.json"));
        (void)vocab.encode(QString::fromUtf8(bytes));
    } catch (const sonavocab::PhonemeVocab::LoadError&) {
    }
    return 0;
}
