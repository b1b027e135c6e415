/*
 * Holds the table of configuration defaults and the operations of the configuration screen.
 * Start-up registration and single-key lookup both go through the same table, so a default changed
 * there changes for both.
 */
#include "ui/settings/SettingsConfig.h"

#include "foundation/Log.h"
#include "ui/state/StateAccess.h"

namespace sonavra {

const QList<ConfigurationDefault> &configurationDefaults()
{
    // The type of each value matters as well as its content: the timeout is stored as a double and
    // the preservation period as an integer.
    static const QList<ConfigurationDefault> table = {
        {"colorSchemePreference", false, QStringLiteral("System")},
        {"systemHapticsPreference", false, QStringLiteral("System")},
        {"recordingSoundEffectsEnabled", true, true},
        {"preferBuiltInMicrophone", true, true},
        {"recordingTimeoutInterval", true, 60.0},
        {"mediaPlaybackBehavior", true, QStringLiteral("Pause")},
        {"recordingPreservationPeriod", false, 0},
        {"experimentalModelsEnabled", false, false},
    };
    return table;
}

QVariant configurationDefault(const QString &key)
{
    for (const ConfigurationDefault &entry : configurationDefaults()) {
        if (key == QLatin1String(entry.key))
            return entry.value;
    }
    return {};
}

void registerConfigurationDefaults(QSettings &standard, QSettings &suite)
{
    for (const ConfigurationDefault &entry : configurationDefaults()) {
        QSettings &store = entry.inSuite ? suite : standard;
        const QString key = QString::fromLatin1(entry.key);
        // Testing for presence rather than value keeps a stored false or 0 from being overwritten.
        if (!store.contains(key))
            store.setValue(key, entry.value);
    }
    standard.sync();
    suite.sync();
}

bool SettingsConfig::hasExperimentalModels()
{
    for (const Model &model : StateAccess::allModels()) {
        if (model.experimental)
            return true;
    }
    return false;
}

bool SettingsConfig::deleteAllRecordings()
{
    // A standard exception is logged and becomes false, so it does not travel on into the QML
    // caller.
    try {
        return StateAccess::deleteAllRecordings();
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to delete all recordings"), error);
        return false;
    }
}

} // namespace sonavra
