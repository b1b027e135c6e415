#pragma once

#include <QString>
#include <QStringList>

namespace sonavra::PrivateFiles {

// Everything the program creates from now on is the user's alone (files 0600, folders 0700):
// transcripts, audio and the history database must not be readable by other local users even
// where the home folder is open to them.
void restrictNewFiles();

// The folders the program keeps its files in: the app data folder and the shared container.
QStringList appFolders();

// Takes group and other permissions away from every file and folder below the roots that
// belongs to this user (links are not followed). Files written by earlier versions, or with a
// looser umask, become private at start-up. Returns how many entries were changed.
int tighten(const QStringList &roots);

// tighten(appFolders()) once per data folder: with restrictNewFiles() in force nothing loosens
// again, so later starts skip the walk over every recording. A marker file records it.
void tightenAppFoldersOnce();

} // namespace sonavra::PrivateFiles
