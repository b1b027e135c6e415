#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The configuration preferences with their defaults, one table for the screen and the
// program's start-up. A missing key must mean the same to the switch that shows it and to the
// code that reads it, so the program writes every absent key's default once at start-up.
struct ConfigurationDefault
{
    const char *key;
    bool inSuite; // the suite shared with the keyboard; else the app's own store
    QVariant value;
};

const QList<ConfigurationDefault> &configurationDefaults();
// The default of `key`, or an invalid value for a key the table does not hold.
QVariant configurationDefault(const QString &key);
// Stores the default of every key that is absent; stored values stay as they are.
void registerConfigurationDefaults(QSettings &standard, QSettings &suite);

// The configuration screen's operations and lookups.
class SettingsConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QVariant defaultValue(const QString &key) { return configurationDefault(key); }
    // Whether any known model is marked experimental.
    Q_INVOKABLE static bool hasExperimentalModels();
    // Erases every recording with its files; a failure is logged. False when it failed.
    Q_INVOKABLE static bool deleteAllRecordings();
};

} // namespace sonavra
