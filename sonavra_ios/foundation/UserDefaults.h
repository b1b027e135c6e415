#pragma once

#include <QSettings>
#include <QString>

namespace sonavra::UserDefaults {

// Preference stores as QSettings over JSON files, so values keep their types (a stored string
// is never read back as a Boolean). Each thread gets its own QSettings object per store; objects
// on one file share their data, and other processes' writes are picked up on sync().

// The app's own store: $XDG_CONFIG_HOME/sonavra/defaults.json.
QSettings &standard();
// The suite shared with the keyboard program and the extensions: the container's
// "group.vadezav-evidiroz.json". Without a container the program cannot work and stops.
QSettings &appGroup();

// The value under key when it is a Boolean, else defaultValue.
bool boolValue(const QSettings &settings, const QString &key, bool defaultValue);

QSettings::Format jsonFormat();
QString standardPath();
QString appGroupPath();

} // namespace sonavra::UserDefaults
