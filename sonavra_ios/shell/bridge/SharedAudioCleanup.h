#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace sonavra::SharedAudioFile {

// How old a share copy gets before the app counts it as left behind: a hand-over answers in
// seconds, or the share program failed and nobody will take the copy.
inline constexpr std::chrono::seconds kStaleCopyAge = std::chrono::hours(1);

// Removes from the container's root the share copies (and the share program's unfinished
// temporaries) last written before now - maxAge. Links and other files are left alone, and so
// is a temporary that a share program still holds locked while writing it. Returns how many
// files went.
int removeStaleCopies(const QString &containerRoot, std::chrono::seconds maxAge = kStaleCopyAge,
                      const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace sonavra::SharedAudioFile
