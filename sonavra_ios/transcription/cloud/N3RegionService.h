#pragma once

#include "transcription/TranscriptionError.h"
#include "transcription/cloud/CloudEndpoints.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The regional hosts of the maker's N3 service, ranked by how fast they answer from here. All
// state lives in the standard defaults store.
namespace sonavra::N3RegionService {

inline constexpr const char *configKey = "n3RegionConfig";
inline constexpr const char *rankedKey = "n3RankedRegions";
inline constexpr const char *probedAtKey = "n3RegionProbedAt";
inline constexpr const char *forcedKey = "n3ForcedRegion";
inline constexpr double kProbeValidity = 14400; // s
inline constexpr const char *regionsPath = "/v2/inference/regions";

struct Config
{
    QList<N3Region> regions; // valid ones only
    QString defaultId;
};

// Seconds since 1970; tests pass their own.
using WallClock = std::function<double()>;
double systemWallClock();

// The region with the trailing "/" removed, or none when it may not be used: an empty id, a
// host that is not https (plain http only to this machine), or a host outside the maker domains.
std::optional<N3Region> validated(const QString &id, const QString &host, const QStringList &makerDomains);
// A decoded body with its valid regions, or none when the body is not a region list.
std::optional<Config> decode(const QByteArray &body, const QStringList &makerDomains);

Config loadConfig();
QList<N3Region> orderedRegions();
bool isFailoverError(const TranscriptionError &error);

// Never throws. Fetches and probes when the last probe is 4 hours old or older, otherwise warms
// the connection to the first region.
QCoro::Task<void> refreshIfNeeded(WallClock now = systemWallClock);

} // namespace sonavra::N3RegionService
