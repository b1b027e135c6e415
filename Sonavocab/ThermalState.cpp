#include "Sonavocab/ThermalState.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

namespace sonavocab {

namespace {

std::optional<long long> readNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const long long value = file.read(64).trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(64).trimmed()) : QString();
}

} // namespace

ThermalState thermalState(const QString& root)
{
    ThermalState worst = ThermalState::nominal;
    const QDir dir(root);
    for (const QString& zone : dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = root + QLatin1Char('/') + zone;
        const std::optional<long long> temperature = readNumber(base + QStringLiteral("/temp"));
        if (!temperature)
            continue;
        ThermalState state = ThermalState::nominal;
        for (int trip = 0; trip < 16; ++trip) {
            const QString prefix = base + QStringLiteral("/trip_point_%1_").arg(trip);
            const std::optional<long long> limit = readNumber(prefix + QStringLiteral("temp"));
            if (!limit)
                break;
            const QString type = readText(prefix + QStringLiteral("type"));
            if (*limit <= 0 || *temperature < *limit)
                continue;
            if (type == QLatin1String("critical"))
                state = std::max(state, ThermalState::critical);
            else if (type == QLatin1String("hot") || type == QLatin1String("passive"))
                state = std::max(state, ThermalState::serious);
            else
                state = std::max(state, ThermalState::fair);
        }
        worst = std::max(worst, state);
    }
    return worst;
}

} // namespace sonavocab
