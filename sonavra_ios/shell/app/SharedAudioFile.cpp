#include "shell/app/SharedAudioFile.h"

#include "recording/recorder/Recorder.h"

#include <QDir>

namespace sonavra::SharedAudioFile {

bool isAcceptedCopy(const QString &path, const QString &containerRoot)
{
    // The recorder owns the rule, since it is the one that deletes the copy.
    return QDir::isAbsolutePath(path) && Recorder::isAcceptableSharedFile(path, containerRoot);
}

} // namespace sonavra::SharedAudioFile
