/*
 * Builds the names of shared audio copies and decides which paths the app may take as one.
 * makeName() and the pattern in isCopyName() describe the same form and must change together, or
 * new copies would be refused. isAcceptedCopy() checks the text of the path first and asks the
 * file system only afterwards.
 */
#include "shell/bridge/SharedAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sonavra::SharedAudioFile {

namespace {

constexpr QLatin1StringView prefix("shared_audio_");

} // namespace

QString makeName(const QString &originalName, const QUuid &id)
{
    // "a/b/talk.m4a" gives "talk.m4a", while "a/b/" gives an empty piece and so ends up as
    // "audio".
    QString name = originalName.section(QLatin1Char('/'), -1);
    name.remove(QChar(u'\0'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("audio");
    return prefix + id.toString(QUuid::WithoutBraces) + QLatin1Char('_') + name;
}

QString copyPath(const QString &containerRoot, const QString &originalName)
{
    return QDir(containerRoot).filePath(makeName(originalName));
}

bool isCopyName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^shared_audio_[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}_[^/]+$"));
    return pattern.match(fileName).hasMatch();
}

bool isAcceptedCopy(const QString &path, const QString &containerRoot)
{
    if (path.isEmpty() || containerRoot.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    // Qt cleans ".." lexically while the kernel follows a link before it: "root/<link>/../x"
    // would be checked as "root/x" but opened elsewhere. A copy's path never needs one.
    if (path.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return false;
    const QFileInfo file(path);
    if (!isCopyName(file.fileName()) || file.isSymLink() || !file.isFile())
        return false;
    // Both sides are resolved, so a container root that is itself reached through a link still
    // matches. An empty result means the path doesn't exist.
    const QString canonical = file.canonicalFilePath();
    const QString root = QFileInfo(containerRoot).canonicalFilePath();
    if (canonical.isEmpty() || root.isEmpty())
        return false;
    // The parent must equal the root, not merely start with it: a copy in "root/sub" is refused.
    return QFileInfo(canonical).absolutePath() == root && QFileInfo(canonical).fileName() == file.fileName();
}

} // namespace sonavra::SharedAudioFile
