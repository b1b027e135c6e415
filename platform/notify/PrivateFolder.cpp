/*
 * Creates folders meant for this user alone and checks the owner and mode of those that already
 * exist, reporting failures as NotifyError.
 */
#include "platform/notify/PrivateFolder.h"

#include "platform/notify/NotifyCenter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra::platform {

bool isPrivateFolder(const QString &folder)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // lstat() does not follow links, so a link to a folder fails S_ISDIR. A single group or other
    // bit is enough to refuse: 0750 & 077 leaves 050.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

void makePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // An existing path is no error yet: the check below decides whether it will do. Only the last
    // level is made, so the parent must exist.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw NotifyError(NotifyErrorCode::socketFailed,
                          QStringLiteral("Could not create the runtime folder %1: %2")
                              .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (isPrivateFolder(folder))
        return;
    struct stat st
    {};
    // This wording stays for a link, a plain file or a path that is gone by now.
    QString what = QStringLiteral("it is not a folder");
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        what = QStringLiteral("it belongs to user %1 and has mode %2")
                   .arg(st.st_uid)
                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    throw NotifyError(NotifyErrorCode::runtimeFolderUnsafe,
                      QStringLiteral("The runtime folder %1 is not a private folder of this user (%2); "
                                     "remove it or set XDG_RUNTIME_DIR to a folder of your own")
                          .arg(folder, what));
}

} // namespace sonavra::platform
