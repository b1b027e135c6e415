#include "Sonavocab/SubstitutionCosts.h"

#include "Sonavocab/BundleLimits.h"

#include <QFile>

namespace sonavocab {

std::optional<SubstitutionCosts> SubstitutionCosts::load(const QString& path, int64_t size)
{
    if (size <= 0 || size > limits::maxTokenId + 1 || size * size > limits::maxFileBytes)
        return std::nullopt;
    QFile file(path);
    // The length is checked before reading, so a huge file is never read.
    if (!file.open(QIODevice::ReadOnly) || file.size() != size * size)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (int64_t(bytes.size()) != size * size)
        return std::nullopt;
    return SubstitutionCosts{std::vector<uint8_t>(bytes.begin(), bytes.end()), size};
}

} // namespace sonavocab
