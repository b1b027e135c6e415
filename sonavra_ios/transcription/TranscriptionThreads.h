#pragma once

#include <QVariant>

#include <optional>

class QSettings;

namespace sonavra {

// How many threads a local decode takes: "auto" (the default) works it out before every decode
// from the processors that are free at that moment; a whole number pins it for users who want
// the same count every time. Kept in the standard defaults.
inline constexpr const char *transcriptionThreadsDefaultsKey = "transcriptionThreads";
inline constexpr const char *transcriptionThreadsAutomatic = "auto";

// The pinned count of a stored value (a number, or its digits as text); none for "auto", a
// missing value or one that is neither "auto" nor a whole number from 1 (those are logged once
// and read as "auto").
std::optional<int> pinnedTranscriptionThreads(const QVariant &stored);
// The stored pinned count, at most the processors this process may use; none for "auto".
std::optional<int> storedTranscriptionThreads(const QSettings &standardDefaults);
std::optional<int> storedTranscriptionThreads(); // from the app's standard defaults

// The threads of the next decode: the stored pinned count or, for "auto", the free processors
// now, within 1 … 8.
int transcriptionThreads(const QSettings &standardDefaults);
int transcriptionThreads(); // from the app's standard defaults

} // namespace sonavra
