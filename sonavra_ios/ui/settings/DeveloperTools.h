#pragma once

#include "foundation/records/Mode.h"
#include "models/Model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace sonavra {

class ModeManager;
class ModelManager;
class SettingsManager;
class RecordingRepository;

// The developer sheet's actions: four test modes with their models, the downloads of their
// on-device voice models, and wiping every local datum of the program.
namespace developer {

struct SeedMode
{
    QString icon;
    QString name;
    Model voiceModel;
    Model llm;
    QString prompt;
};

// Lower case, letters and digits only: "GPT 5.6 Luna" → "gpt56luna".
QString normalizedModelName(const QString &name);
// The first language model whose normalised name is `name`'s, or whose normalised id holds it.
std::optional<Model> findLanguageModel(const QString &name, const QList<Model> &models);
// The four test modes; empty (and logged) when a model they need is not known.
QList<SeedMode> seedModes(const QList<Model> &models);
// "en" when the voice model speaks English or lists nothing, else its first language.
QString seedLanguage(const Model &voiceModel);
// The four modes: an existing mode of a seed's name is kept as it is, else a new one is made.
QList<Mode> seededModes(const QList<SeedMode> &seeds, const QList<Mode> &existing);

// What a reset removes, in this order; each step's failure is ignored.
struct ResetTargets
{
    QString recordingsFolder; // emptied and made again
    QString databasePath;     // the file with its "-wal" and "-shm" companions
    QString modesFolder;      // removed
};

} // namespace developer

class DeveloperTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether this build offers the developer sheet (a build option, off for releases).
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using QObject::QObject;

    static bool available();

    // Replaces the modes with the four test modes and publishes them; false when a model they
    // need is missing (nothing changes then).
    Q_INVOKABLE static bool seedModes();
    // Starts the downloads of the test modes' on-device voice models not installed yet; the
    // number started.
    Q_INVOKABLE static int downloadSeedModels();
    // Removes recordings, the database, voice models, modes, both defaults stores and every
    // Vault item, then ends the program. Asked for only after the user confirmed.
    Q_INVOKABLE static void resetAllData();

    // What ends the program after a reset (quitting the event loop with status 0 by default); tests put their
    // own in its place.
    static void setTerminate(std::function<void()> terminate);
};

} // namespace sonavra
