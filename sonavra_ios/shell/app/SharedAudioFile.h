#pragma once

#include <QString>

namespace sonavra {

// The share program's copies of shared audio: "shared_audio_<UUID>_<name>" directly in the
// container's root folder, regular files, no links. A "transcribe-file" link may name only
// such a file, since the app transcribes and then deletes what it names.
namespace SharedAudioFile {

bool isAcceptedCopy(const QString &path, const QString &containerRoot);

} // namespace SharedAudioFile

} // namespace sonavra
