#include "shell/bridge/AppInstance.h"

#include "platform/notify/NotifyCenter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sonavra::AppInstance {

QString socketPath(const QString &containerPath, const QString &runtimeFolder)
{
    const QString folder = runtimeFolder.isEmpty() ? platform::NotifyCenter::defaultRuntimeFolder() : runtimeFolder;
    const QByteArray digest = QCryptographicHash::hash(containerPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/sonavra-app-") + QString::fromLatin1(digest.left(16)) + QStringLiteral(".sock");
}

bool isRunning(const QString &socketPath)
{
    const QByteArray lockPath = QFile::encodeName(socketPath + QStringLiteral(".lock"));
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QString programPath()
{
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kProgram)));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QLatin1String(kProgram));
}

} // namespace sonavra::AppInstance
