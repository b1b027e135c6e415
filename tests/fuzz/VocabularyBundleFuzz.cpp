// The vocabulary bundle's plain files, which arrive by download: the phoneme substitution table
// (loads only at exactly size × size bytes, for a size the inventory can have) and a language's
// common-words list (any bytes give a set of words, none empty and none holding a line break).
// The first byte picks the file; for the table the second gives the size.
#include "Sonavocab/BundleLimits.h"
#include "Sonavocab/SonavocabManager.h"
#include "Sonavocab/SubstitutionCosts.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static QTemporaryDir root;
    const bool table = (data[0] & 1) == 0;
    const QString path = root.path() + (table ? QStringLiteral("/phoneme_cost.u8") : QStringLiteral("/common-en.txt"));
    const QByteArray content(reinterpret_cast<const char *>(data) + (table ? 2 : 1), qsizetype(size - (table ? 2 : 1)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(content);
    file.close();

    if (table) {
        const int64_t n = int64_t(data[1]) - 8; // sizes of zero and below too
        const auto costs = sonavocab::SubstitutionCosts::load(path, n);
        const bool fits = n > 0 && n * n == int64_t(content.size());
        if (bool(costs) != fits || (costs && (costs->size != n || int64_t(costs->matrix.size()) != n * n)))
            std::abort();
        return 0;
    }
    sonavocab::SonavocabManager::Environment environment;
    environment.root = root.path();
    sonavocab::SonavocabManager manager(environment);
    for (const QString &word : manager.commonWords(QStringLiteral("en"))) {
        if (word.isEmpty() || word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
            std::abort();
    }
    return 0;
}
