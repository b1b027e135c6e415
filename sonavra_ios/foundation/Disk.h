#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonavra::Disk {

// Where the app keeps its files. Every location is computed once, on first use; the folders
// among them are created then. Paths are absolute, without a trailing slash.
//
//   app data dir     $XDG_DATA_HOME/sonavra (QStandardPaths::GenericDataLocation)
//   documents root   <app data dir>/documents  : recordings/, modes/, settings/settings.json
//   support root     <app data dir>/support    : database/sonavra.sqlite, models/{compiled,sonavocab}
//   container        $SONAVRA_CONTAINER, else $XDG_DATA_HOME/group.vadezav-evidiroz (0700),
//                    shared with the keyboard program and the extensions
QString appDataDir();

QString documentsRoot();
QString recordingsFolder();
QString modesFolder();
QString settingsFolder();
QString settingsFile();
QString supportRoot();
QString databaseFolder();
QString databaseFile();
QString modelsFolder();
QString compiledModelsFolder();
QString vocabularyModelsFolder();

// The app-group container, created owner-only on first use; absent when it cannot be created.
std::optional<QString> container();
std::optional<QString> sharedStateFile(); // "appState-debug.json" in debug builds, else "appState.json"
std::optional<QString> audioLevelFile();  // "audioLevel.bin"

inline constexpr const char *kAppGroup = "group.vadezav-evidiroz";
inline constexpr const char *kContainerVariable = "SONAVRA_CONTAINER";
inline constexpr const char *kRankedRegionsKey = "n3RankedRegions"; // standard defaults, list of names

QString sharedStateFileName(bool isDebug);

// Creates the folder with its missing parents (an existing folder is fine); a failure is logged
// ("Could not create directory: <name>") and the path is returned anyway.
QString ensure(const QString &folder);

// Writes a file atomically (temporary file, then rename) with owner-only permissions (0600),
// as every file in the container is written. Returns false, with a reason, when it fails.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace sonavra::Disk
