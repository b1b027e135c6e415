/*
 * Fills the app with four test modes, fetches their voice models and wipes local data. The
 * functions in the developer namespace take models and modes as arguments and change no app state;
 * DeveloperTools reads and writes that state through StateAccess. Seeding and downloading both
 * start from developer::seedModes(), which gives all four seeds or none. A reset clears files and
 * settings on the calling thread, then leaves the keyring to a worker, whose result returns to the
 * application's thread, where the program ends.
 */
#include "ui/settings/DeveloperTools.h"

#include "foundation/Log.h"
#include "foundation/SaveFile.h"
#include "foundation/Vault.h"
#include "foundation/records/Language.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>

#include <algorithm>

namespace sonavra::developer {

namespace {

// Each of the four prompts forbids answering the speaker, so that a dictated question is rewritten
// and not replied to.
const char *const valleyPrompt =
    "Rewrite the transcript in playful, exaggerated Valley Girl English. Use casual SoCal phrasing, expressive "
    "emphasis, and natural fillers such as \"like,\" \"totally,\" and \"literally\" without making every sentence "
    "repetitive. Preserve every fact, intention, name, and important detail. Do not answer the speaker or explain "
    "the rewrite. Output only the rewritten transcript.";
const char *const shakespearePrompt =
    "Rewrite the transcript in theatrical Shakespearean English. Use Early Modern English vocabulary, elevated "
    "imagery, and a period-appropriate cadence while keeping the original meaning understandable. Preserve every "
    "fact, intention, name, and important detail. Do not answer the speaker or explain the rewrite. Output only the "
    "rewritten transcript.";
const char *const pigLatinPrompt =
    "Convert the transcript into conventional Pig Latin word by word. Preserve sentence structure, punctuation, "
    "capitalization, numbers, names, meaning, and every important detail. Do not summarize, answer the speaker, or "
    "explain the transformation. Output only the transformed transcript.";
const char *const legalesePrompt =
    "Rewrite the transcript as deliberately verbose legalese. Use formal definitions, qualifications, provisos, and "
    "redundant precision while preserving every fact, intention, name, number, and important detail. Do not invent "
    "obligations or change the meaning. Do not answer the speaker or explain the rewrite. Output only the rewritten "
    "transcript.";

// Matches the exact id, unlike findLanguageModel(), which compares loosely.
std::optional<Model> byId(const QString &id, const QList<Model> &models)
{
    for (const Model &model : models) {
        if (model.id == id)
            return model;
    }
    return std::nullopt;
}

} // namespace

QString normalizedModelName(const QString &name)
{
    QString out;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            out.append(c);
    }
    return out;
}

// The name needs at least one letter or digit: an empty target is contained in every id, so the
// first language model would match.
std::optional<Model> findLanguageModel(const QString &name, const QList<Model> &models)
{
    const QString target = normalizedModelName(name);
    for (const Model &model : models) {
        if (model.type != ModelType::language)
            continue;
        // "Gemini 3.7 Flash" becomes "gemini37flash", which an id like "x-gemini-3.7-flash"
        // contains once normalised. A longer id such as "gemini-3.7-flash-lite" contains it too,
        // so the order of the list decides between them.
        if (normalizedModelName(model.name) == target || normalizedModelName(model.id).contains(target))
            return model;
    }
    return std::nullopt;
}

QList<SeedMode> seedModes(const QList<Model> &models)
{
    const std::optional<Model> luna = findLanguageModel(QStringLiteral("GPT 5.6 Luna"), models);
    const std::optional<Model> flash = findLanguageModel(QStringLiteral("Gemini 3.7 Flash"), models);
    const std::optional<Model> n3Voice = byId(Model::n3Voice().id, models);
    const std::optional<Model> n3Language = byId(Model::n3Language().id, models);
    const std::optional<Model> cohere = byId(QStringLiteral("cohere-transcribe-coreml"), models);
    const std::optional<Model> haiku = byId(QStringLiteral("sv-claude-4p5-haiku"), models);
    const std::optional<Model> parakeet = byId(QStringLiteral("nvidia_parakeet-v2_476MB"), models);
    const std::optional<Model> tiny = byId(QStringLiteral("tiny"), models);
    // One missing model empties the whole list, so callers test for empty and never meet a partial
    // set. It also makes the dereferences below valid.
    if (!luna || !flash || !n3Voice || !n3Language || !cohere || !haiku || !parakeet || !tiny) {
        Log::error(QStringLiteral("Required debug language models are unavailable"));
        return {};
    }
    return {
        {QStringLiteral("face.smiling"), QStringLiteral("Valley N3"), *n3Voice, *n3Language,
         QString::fromUtf8(valleyPrompt)},
        {QStringLiteral("theatermasks.fill"), QStringLiteral("Shakespeare Cohere"), *cohere, *haiku,
         QString::fromUtf8(shakespearePrompt)},
        {QStringLiteral("translate"), QStringLiteral("Pig Latin Parakeet"), *parakeet, *luna,
         QString::fromUtf8(pigLatinPrompt)},
        {QStringLiteral("briefcase.fill"), QStringLiteral("Legalese Whisper"), *tiny, *flash,
         QString::fromUtf8(legalesePrompt)},
    };
}

QString seedLanguage(const Model &voiceModel)
{
    // A model marked "en" skips the lookup by id and gets English alone.
    const QList<Language> languages = voiceModel.language == QLatin1String("en")
                                          ? QList<Language>{Language::lookup(QStringLiteral("en"))}
                                          : supportedLanguages(voiceModel.id);
    if (languages.isEmpty())
        return QStringLiteral("en");
    // English wins wherever it stands in the list: de, en gives "en", while de, fr gives "de".
    for (const Language &language : languages) {
        if (language.id == QLatin1String("en"))
            return QStringLiteral("en");
    }
    return languages.first().id;
}

// The result follows the order of the seeds and holds nothing else: existing modes with other
// names are left out, and seedModes() then drops them from the app.
QList<Mode> seededModes(const QList<SeedMode> &seeds, const QList<Mode> &existing)
{
    QHash<QString, Mode> byName;
    for (const Mode &mode : existing) {
        // When several existing modes share a name, the first one is kept.
        if (!byName.contains(mode.name))
            byName.insert(mode.name, mode);
    }
    QList<Mode> modes;
    for (const SeedMode &seed : seeds) {
        if (byName.contains(seed.name)) {
            modes.append(byName.value(seed.name));
            continue;
        }
        Mode mode;
        // The key also names the mode's file and its place in the mode order, so each new mode
        // needs its own.
        mode.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        mode.name = seed.name;
        mode.iconName = seed.icon;
        mode.type = ModeType::custom;
        mode.voiceModelID = seed.voiceModel.id;
        mode.language = seedLanguage(seed.voiceModel);
        mode.languageModelEnabled = true;
        mode.languageModelProviderID = seed.llm.provider.id;
        mode.languageModelID = seed.llm.id;
        mode.languageModelAPIKey.clear();
        mode.prompt = seed.prompt;
        mode.mediaPlaybackBehavior = MediaPlaybackBehavior::auto_;
        modes.append(mode);
    }
    return modes;
}

} // namespace sonavra::developer

namespace sonavra {

namespace {

// Shared by setTerminate() and resetAllData(); empty means the default exit.
std::function<void()> &terminateHook()
{
    static std::function<void()> hook;
    return hook;
}

void removeFolder(const QString &path)
{
    // QDir takes an empty path as the working directory, which would then be deleted with all it
    // holds.
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

// Rewrites the modes folder with exactly these modes; files written before a failure stay.
void saveSeededModes(const QString &folder, const QList<Mode> &modes)
{
    // Clearing the folder first is what removes the files of modes that are no longer in the list.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        Log::error(QStringLiteral("Failed to seed modes: the modes folder cannot be made"));
        return;
    }
    for (const Mode &mode : modes) {
        QSaveFile file(QDir(folder).filePath(mode.key + QStringLiteral(".json")));
        if (!file.open(QIODevice::WriteOnly)
            || !writeWhole(file, QJsonDocument(mode.toJson()).toJson(QJsonDocument::Compact))) {
            Log::error(QStringLiteral("Failed to seed modes: ") + file.errorString());
            return;
        }
    }
}

} // namespace

bool DeveloperTools::available()
{
#ifdef SONAVRA_DEVELOPER_TOOLS
    return true;
#else
    return false;
#endif
}

// Both early returns come before the first change, so a false result leaves modes, files and order
// untouched. A failed write in saveSeededModes() is logged and does not alter the result.
bool DeveloperTools::seedModes()
{
    const QString folder = StateAccess::modesFolder();
    if (folder.isEmpty())
        return false;
    const QList<developer::SeedMode> seeds = developer::seedModes(StateAccess::allModels());
    if (seeds.isEmpty())
        return false;
    const QList<Mode> seeded = developer::seededModes(seeds, StateAccess::modes());
    StateAccess::setModes(seeded);
    saveSeededModes(folder, seeded);
    QStringList keys;
    for (const Mode &mode : seeded)
        keys.append(mode.key);
    // The order is rebuilt from the new keys, since the old one may name modes just dropped.
    // Publishing waits until modes and order are both set.
    StateAccess::setModeOrder(keys);
    StateAccess::publishModes();
    return true;
}

// Gives 0 when the seeds cannot be built, as the loop then has nothing to visit.
int DeveloperTools::downloadSeedModels()
{
    const QList<developer::SeedMode> seeds = developer::seedModes(StateAccess::allModels());
    const QSet<QString> installed = StateAccess::installedVoiceModelIDs();
    QStringList started;
    for (const developer::SeedMode &seed : seeds) {
        const Model &voice = seed.voiceModel;
        // Cloud models have nothing to download. The started list keeps two seeds with the same
        // voice model from starting it twice.
        if (voice.engine == EngineType::cloud || started.contains(voice.id) || installed.contains(voice.id))
            continue;
        started.append(voice.id);
        StateAccess::downloadVoiceModel(voice);
    }
    return int(started.size());
}

void DeveloperTools::resetAllData()
{
    StateAccess::removeHistoryFiles();
    for (const QString &id : StateAccess::installedVoiceModelIDs()) {
        // An id with no known model is passed over, as deletion needs the full record.
        if (const std::optional<Model> model = StateAccess::voiceModel(id))
            StateAccess::deleteVoiceModel(*model);
    }
    removeFolder(StateAccess::modesFolder());
    for (QSettings *store : {StateAccess::standardDefaults(), StateAccess::appGroupDefaults()}) {
        if (store) {
            store->clear();
            // Writes the cleared store out now, as the program is about to end.
            store->sync();
        }
    }
    // The keyring may be slow to answer: its items go from a worker, and the program ends once
    // they are gone or the keyring could not be reached; the window is not held meanwhile.
    QThreadPool::globalInstance()->start([] {
        const bool removed = Vault::removeEveryItem();
        // Queued on the application object, this runs in that object's thread, so the hook and the
        // exit are not called from the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [removed] {
                // A keyring failure is only logged; the program ends either way.
                if (!removed)
                    Log::error(QStringLiteral("Reset: the keyring could not be reached"));
                if (terminateHook())
                    terminateHook()();
                else
                    QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    });
}

void DeveloperTools::setTerminate(std::function<void()> terminate)
{
    // An empty function brings back the default exit.
    terminateHook() = std::move(terminate);
}

} // namespace sonavra
