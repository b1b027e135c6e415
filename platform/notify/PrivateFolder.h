#pragma once

#include <QString>

namespace sonavra::platform {

// True when the path is a real folder (not a link) of this user that nobody else can enter.
bool isPrivateFolder(const QString &folder);

// Creates the folder 0700 if it is missing; throws NotifyError (runtimeFolderUnsafe) naming its
// owner and mode when it exists but is not ours or is open to others, since another user could
// then replace the sockets in it.
void makePrivateFolder(const QString &folder);

} // namespace sonavra::platform
