/*
 * Writes through QSaveFile, narrowing the permissions before any byte goes in; a failed step skips
 * the commit, which leaves the previous file in place.
 */
#include "shell/bridge/OwnerOnlyFile.h"

#include <QSaveFile>

namespace sonavra {

bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace sonavra
