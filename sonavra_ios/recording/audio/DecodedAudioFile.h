#pragma once

#include "recording/audio/AudioFileReader.h"

namespace sonavra {

// The decoders behind AudioFileReader::openFile, tried in this order: libsndfile and libmpg123
// first, as they are exact about lengths and read our own take files even when a crash left
// them short. Each returns none and says why when it cannot open the file.
std::unique_ptr<AudioFile> openSndfile(const QString &path, QString &why);
std::unique_ptr<AudioFile> openMpg123(const QString &path, QString &why);
// Everything else FFmpeg's libraries decode, read through the file alone (no addresses, no
// playlists), giving up when the deadline passes.
std::unique_ptr<AudioFile> openFfmpeg(const QString &path, QString &why, const DecodeDeadline &deadline);

} // namespace sonavra
