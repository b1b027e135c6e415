#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <chrono>
#include <cstdint>

namespace sonavra {

// Pauses between the steps of the tutorial and onboarding animations.
namespace Duration {
inline constexpr std::chrono::milliseconds stepShort{250};
inline constexpr std::chrono::milliseconds stepMedium{750};
inline constexpr std::chrono::milliseconds stepLong{1500};
} // namespace Duration

// Shared date formats, in the local time zone.
namespace DateFormatter {
// "yyyy-MM-dd" with ASCII digits in every locale: these are storage keys.
QString dayKey(const QDateTime &dateTime);
// The locale's medium date ("Dec 31, 2026" in en_US), and medium date with short time.
QString mediumDate(const QDateTime &dateTime, const QLocale &locale = QLocale());
QString mediumDateTime(const QDateTime &dateTime, const QLocale &locale = QLocale());
} // namespace DateFormatter

// A processing time: up to 999 (negatives too) "<n>ms"; below a minute seconds with one
// fractional digit (rounded half to even); below an hour minutes and seconds; from an hour on
// hours and minutes; narrow units, zero-valued units left out. In en_US: 250 -> "250ms",
// 1000 -> "1.0s", 59999 -> "60.0s", 60000 -> "1m", 61500 -> "1m 2s", 3600000 -> "1h",
// 5400000 -> "1h 30m".
QString formatMilliseconds(std::int64_t milliseconds, const QLocale &locale = QLocale());

namespace ProcessInfo {
// True when SONAVRA_RUNNING_FOR_PREVIEWS is "1": screens loaded by a design preview stay inert.
bool isRunningForPreviews();
inline constexpr const char *kPreviewVariable = "SONAVRA_RUNNING_FOR_PREVIEWS";
} // namespace ProcessInfo

} // namespace sonavra
