#pragma once

#include "foundation/records/Mode.h"
#include "foundation/records/Organization.h"
#include "foundation/records/Recording.h"
#include "models/Model.h"
#include "models/ModelConfiguration.h"
#include "models/ModelServices.h"
#include "models/ModelTypes.h"
#include "ui/state/StateEnums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QJSEngine;
class QObject;
class QSettings;

namespace sonavra {

// What the screens' C++ helpers read from the program's state and ask of it, in records: the
// helpers never hold a manager, a repository or an engine. Every read answers as an empty
// program would when the state registry holds no such object, and every command then does
// nothing.
namespace StateAccess {

// --- modes ------------------------------------------------------------------------------------
QList<Mode> modes();
// The mode the manager finds under that name or key.
std::optional<Mode> mode(const QString &named);
Mode activeMode(); // the default mode when there is no mode manager
QString modesFolder();
// Hands the edited mode to the manager, which stores it after its usual delay; a mode whose
// key cannot name a file is not stored.
void updateMode(const Mode &mode);
// Replaces every mode; the active one stays when it is among them, else the first becomes active.
void setModes(const QList<Mode> &modes);
// The order of the mode list as the settings keep it.
void setModeOrder(const QStringList &keys);
// Writes the modes and the active one into the keyboard's shared state.
void publishModes();
// `changed` runs on `receiver`'s thread while it lives, after any change of the modes or the
// active mode.
void onModesChanged(QObject *receiver, std::function<void()> changed);

// --- models -----------------------------------------------------------------------------------
QList<Model> allModels();
QList<Model> customModels();
std::optional<Model> voiceModel(const QString &id);
std::optional<Model> languageModel(const QString &id);
QSet<QString> installedVoiceModelIDs();
bool isOrganizationModel(const Model &model);
VoiceModelStatusEnum::Value voiceModelStatus(const Model &model);
// False only when the manager could not keep it (its key needs a keyring that refused it).
bool addCustomModel(const ModelConfiguration &configuration);
// The same, saved on a worker: the window's thread never waits for the keyring.
QCoro::Task<bool> saveCustomModel(ModelConfiguration configuration);
// The same, saying why a configuration was not kept.
QCoro::Task<LanguageModelSources::Kept> keepCustomModel(ModelConfiguration configuration);
// Whether the program does not know the stored key of this custom model (still being read, or
// the keyring did not give it); its listed key is empty then. The ask again ends once the
// keyring has answered or its read has given up, with customModels() filled in.
bool isCustomModelKeyUnknown(const QString &id);
QCoro::Task<void> rereadCustomModelKey(QString id);
// Removes the custom model and its place among the favourites.
void removeCustomModel(const QString &id);
void downloadVoiceModel(const Model &model);
void deleteVoiceModel(const Model &model);
// `changed` runs on `receiver` after any change of the known models, the installed ones or a
// download's progress.
void onModelsChanged(QObject *receiver, std::function<void()> changed);

// The custom language-model providers: the chat models a key can use at OpenAI or Anthropic
// (none on any failure, or for another provider), and the key check.
QCoro::Task<std::optional<QList<ModelID>>> fetchProviderModelIDs(QString providerID, QString apiKey);
enum class KeyCheck {
    accepted,    // the provider answered the completion
    rejected,    // the provider refused the request, or it could not be made
    unavailable, // busy or failing: says nothing about the key either way
};
QCoro::Task<KeyCheck> checkAPIKey(Model model);
// Where the provider services go (tests point them at a peer on this machine); empty: the
// providers' own hosts.
void setProviderEndpoints(const QUrl &openAIBase, const QUrl &anthropicBase);

// --- settings ---------------------------------------------------------------------------------
QStringList favoriteModelIDs();
void onFavoritesChanged(QObject *receiver, std::function<void()> changed);
// The app's own defaults store and the suite shared with the keyboard; null when the program
// registered none.
QSettings *standardDefaults();
QSettings *appGroupDefaults();
// The same for a QML type made by `engine`, which is told that `who` misses its store.
QSettings *requireStandardDefaults(QJSEngine *engine, const char *who);
QSettings *requireAppGroupDefaults(QJSEngine *engine, const char *who);
// The organization policy in force as far as is known; none outside any organization. Answers
// at once; `onOrganizationPolicyChanged` tells when a read of the keyring brings another.
std::optional<OrganizationVaultData> organizationPolicy();
void onOrganizationPolicyChanged(QObject *receiver, std::function<void()> changed);

// --- history ----------------------------------------------------------------------------------
QString recordingsPath();
// Stores the speaker's name on the recording; the recording as stored afterwards, none when it
// is gone or there is no history.
std::optional<RecordingMetadata> renameSpeaker(const RecordingMetadata &recording, qint64 number, const QString &name);
// False when there is no history; throws what the repository throws.
bool deleteAllRecordings();
// Closes the database and removes it with every recording's folder; false when there is no
// history.
bool removeHistoryFiles();
// Runs the recording again with the mode; throws RecordingError, or the failed step's error.
QCoro::Task<Recording> reprocess(Recording recording, Mode mode);
bool canReprocess();
// Packs the recording folder with the description and sends it to `endpoint` (empty: the
// maker's service); throws Error with the reason it failed.
QCoro::Task<void> uploadReport(QString folder, QString description, QString endpoint);

} // namespace StateAccess

} // namespace sonavra
