#pragma once

#include "recording/audio/AudioFileReader.h"

namespace sonavra {

// The decoders behind AudioFileReader::openFile, tried in this order. Each returns none and
// says why when it cannot open the file.
std::unique_ptr<AudioFile> openSndfile(const QString &path, QString &why);
std::unique_ptr<AudioFile> openMpg123(const QString &path, QString &why);

} // namespace sonavra
