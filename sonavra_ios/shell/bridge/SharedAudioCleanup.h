#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>

namespace sonavra::SharedAudioFile {

// How old a share copy gets before the app counts it as left behind: a hand-over answers in
// seconds, or the share program failed and nobody will take the copy.
inline constexpr std::chrono::seconds kStaleCopyAge = std::chrono::hours(1);

// Removes from the container's root the share program's unfinished temporaries last written
// before now - maxAge, unless a share program still holds one locked while writing it. Whole
// copies stay, whatever their age: each is the user's audio until its recording is stored, and
// keptCopies() hands them to the next start. Links and other files are left alone. Returns how
// many files went.
int removeStaleCopies(const QString &containerRoot, std::chrono::seconds maxAge = kStaleCopyAge,
                      const QDateTime &now = QDateTime::currentDateTimeUtc());

// The whole share copies in the container's root (no links), oldest first: shares whose
// recording was never stored.
QStringList keptCopies(const QString &containerRoot);

} // namespace sonavra::SharedAudioFile
