#include "shell/app/SharedAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sonavra::SharedAudioFile {

bool isAcceptedCopy(const QString &path, const QString &containerRoot)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^shared_audio_[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}_[^/]+$"));
    if (containerRoot.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile() || !pattern.match(file.fileName()).hasMatch())
        return false;
    const QString root = QFileInfo(containerRoot).canonicalFilePath();
    return !root.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() == root;
}

} // namespace sonavra::SharedAudioFile
