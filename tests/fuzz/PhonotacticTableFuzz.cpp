// The phonotactic table of the vocabulary bundle: any bytes either load or are refused with an
// error, and a loaded table answers guesses.
#include "Sonavocab/PhonotacticLanguageID.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto table = sonavocab::PhonotacticLanguageID::parse(bytes);
        std::vector<int64_t> ids;
        for (size_t i = 0; i + 1 < size && ids.size() < 64; i += 2)
            ids.push_back(int64_t(data[i]) | (int64_t(data[i + 1]) << 8));
        (void)table->guess(ids);
    } catch (const sonavocab::PhonotacticLanguageID::LoadError&) {
    }
    return 0;
}
