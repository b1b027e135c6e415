/*
 * Keeps the program's files private to their owner, both new and existing ones. restrictNewFiles()
 * sets the process umask, while tightenAppFoldersOnce() walks the app folders and strips looser
 * permissions. The umask should be in force first, because a marker file makes later starts skip
 * the walk.
 */
#include "foundation/PrivateFiles.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra::PrivateFiles {

namespace {

int changed = 0; // nftw's callback has no user pointer; tighten() runs on one thread at start-up

int tightenEntry(const char *path, const struct stat *st, int type, FTW *)
{
    // Only the owner may change a mode, so entries of other users are passed over, as are links.
    // Returning 0 keeps nftw walking.
    if ((type != FTW_F && type != FTW_D && type != FTW_DP) || st->st_uid != ::geteuid())
        return 0;
    if ((st->st_mode & 077) == 0)
        return 0;
    // Clears the group and other bits and keeps the rest: 0644 becomes 0600, 0755 becomes 0700.
    if (::chmod(path, st->st_mode & 07700) == 0)
        ++changed;
    return 0;
}

} // namespace

void restrictNewFiles()
{
    ::umask(077);
}

QStringList appFolders()
{
    QStringList folders{Disk::appDataDir()};
    if (const std::optional<QString> container = Disk::container())
        folders << *container;
    return folders;
}

int tighten(const QStringList &roots)
{
    changed = 0;
    for (const QString &root : roots) {
        if (!QFileInfo::exists(root)) // a first start: made later, already private by the umask
            continue;
        if (::nftw(QFile::encodeName(root).constData(), tightenEntry, 16, FTW_PHYS) != 0)
            Log::info(QStringLiteral("Could not check the permissions below ") + Log::sensitive(root));
    }
    if (changed > 0)
        Log::info(QStringLiteral("Made %1 files and folders private to this user").arg(changed));
    return changed;
}

void tightenAppFoldersOnce()
{
    const QString marker = Disk::appDataDir() + QStringLiteral("/.files-private");
    if (QFile::exists(marker))
        return;
    tighten(appFolders());
    // On a first start the folder does not exist yet, and the marker could not be created.
    QDir().mkpath(Disk::appDataDir());
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly))
        Log::info(QStringLiteral("Could not write the private-files marker"));
}

} // namespace sonavra::PrivateFiles
