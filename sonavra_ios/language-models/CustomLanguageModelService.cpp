/*
 * Reads the user's model definitions from JSON files, keeps their API keys in a secret store, and
 * builds models from these files and from a stored organisation record. Loading takes two separate
 * passes over the same files: loadModelsNow calls loadFile without a key collection and leaves the
 * secret store alone, while readKeysNow calls it with one and resolves the keys. Either pass may
 * rewrite a file, and does so through writeFile, which blanks the key first. The asynchronous
 * methods do the same work on the global thread pool with a copy of the service; saving and
 * deleting run on the caller's thread.
 */
#include "language-models/CustomLanguageModelService.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/SaveFile.h"
#include "foundation/records/Organization.h"
#include "foundation/records/PathComponent.h"
#include "foundation/async/RunOn.h"

#include <QThreadPool>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <stdexcept>

namespace sonavra {

namespace {

// Derives from std::runtime_error so that the handlers for std::exception in loadFile and keep
// catch a failed write along with everything else.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The id becomes part of a path, so it passes the component check before it is joined to the
// folder.
QString configurationPath(const QString &folder, const QString &id)
{
    return folder + "/" + requireSafePathComponent(id, QStringLiteral("model configuration id")) + ".json";
}

} // namespace

// Storing, reading and removing a key all build the item name here. Changing its form would leave
// keys that are already stored out of reach.
QString CustomLanguageModelService::keyItemName(const QString &id)
{
    return "modelConfiguration." + requireSafePathComponent(id, QStringLiteral("model configuration id")) + ".APIKey";
}

void CustomLanguageModelService::writeFile(const ModelConfiguration &configuration) const
{
    // Works on a copy, so the caller's configuration keeps its key while the file gets an empty
    // one.
    ModelConfiguration stored = configuration;
    stored.APIKey.clear();
    const QByteArray bytes = QJsonDocument(stored.toJson()).toJson(QJsonDocument::Compact);
    // The result is not checked: if the folder cannot be made, opening the file below fails and
    // reports it.
    QDir().mkpath(m_options.modelsFolder);
    QSaveFile file(configurationPath(m_options.modelsFolder, configuration.id));
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, bytes))
        throw FileError(("could not write " + configuration.id + ".json: " + file.errorString()).toStdString());
}

// Gives none only for a file that cannot be used. Trouble with the secret store or with writing
// the file back is logged, and the configuration is still returned.
std::optional<ModelConfiguration> CustomLanguageModelService::loadFile(
    const QString &path, LanguageModelSources::CustomModelKeys *keys) const
{
    // A file that does not read is left as it is, for the user to mend: the model comes back
    // with it. Said once, by the pass that lists the models.
    const auto skip = [&](const QString &why) {
        if (!keys)
            Log::write("Skipped a model configuration that cannot be read: " + QFileInfo(path).fileName(),
                       LogError::fromText(why));
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return skip(file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // Tested before the parse error, because empty input is a parse error as well and would get
    // the less helpful message.
    if (bytes.trimmed().isEmpty())
        return skip(QStringLiteral("The file is empty."));
    if (parse.error != QJsonParseError::NoError)
        return skip(parse.errorString() + " at byte " + QString::number(parse.offset) + ".");
    if (!doc.isObject())
        return skip(QStringLiteral("The file holds no JSON object."));
    QJsonObject object = doc.object();

    // A file without an id keeps its file name as id, written into it once, so that deleting
    // and saving it address this very file.
    bool rewrite = false;
    // Only the last suffix is dropped, so my.model.json gives the id my.model.
    const QString stem = QFileInfo(path).completeBaseName();
    const QJsonValue idValue = object.value("id");
    // Only a missing or null id is filled in; any other value goes on to fromJson as it is.
    if (idValue.isUndefined() || idValue.isNull()) {
        object.insert("id",
                      isSafePathComponent(stem) ? stem : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        rewrite = true;
    }

    ModelConfiguration configuration;
    try {
        configuration = ModelConfiguration::fromJson(object);
    } catch (const std::exception &error) {
        // The program's own errors carry a text meant for display; other exceptions offer only
        // what().
        const auto *own = dynamic_cast<const Error *>(&error);
        return skip(own ? own->localizedDescription() : QString::fromLocal8Bit(error.what()));
    }
    // The id comes from the file's content and need not match its name, so it is checked before a
    // path or a key item name is built from it.
    if (!isSafePathComponent(configuration.id)) {
        Log::error("Skipped a model configuration whose id cannot name a file: " + QFileInfo(path).fileName());
        return std::nullopt;
    }

    // Written under its id's name; a file named otherwise gives way to it.
    const auto writeInPlace = [&] {
        try {
            // The new file is written before the old one is removed: if the write throws, the old
            // file is still there. The exception stops in this lambda, so the model loads even
            // when its file cannot be updated.
            writeFile(configuration);
            if (QFileInfo(path).completeBaseName() != configuration.id)
                QFile::remove(path);
        } catch (const std::exception &error) {
            Log::write("Could not update model configuration " + configuration.id, error);
        }
    };
    // Kept aside because configuration.APIKey may be replaced by the stored key below, while later
    // steps still ask whether the file itself held one.
    const QString fileKey = configuration.APIKey;
    if (!keys) {
        // A clear-text key of an older file stays in it until the key pass has moved it.
        if (rewrite && fileKey.isEmpty())
            writeInPlace();
        return configuration;
    }

    // The key lives in the secret store; a clear-text key from an older file moves there.
    std::optional<QString> storedKey;
    bool unreadable = false;
    if (m_options.secrets && !keys->unreadable.isEmpty()) {
        // A store that failed one read of this pass is not asked again: each read of a keyring
        // that does not answer would wait out its own time-out.
        unreadable = true;
    } else if (m_options.secrets) {
        try {
            storedKey = m_options.secrets->read(keyItemName(configuration.id));
        } catch (const std::exception &error) {
            Log::write("Could not read the key of model configuration " + configuration.id, error);
            unreadable = true;
        }
    }
    if (unreadable) {
        // Not knowing the stored key, the file is left as it is.
        if (!fileKey.isEmpty())
            keys->keys.insert(configuration.id, fileKey);
        else
            keys->unreadable.insert(configuration.id);
        // After a failed read the id is either given the file's own key or listed as unreadable,
        // not both. Returning here also skips the rewrite, which would blank the file's key.
        return configuration;
    }
    // The stored key wins over the one in the file. With A in the store and B in the file, the
    // model gets A, and the file is rewritten to drop B.
    if (storedKey) {
        configuration.APIKey = *storedKey;
        rewrite = rewrite || !fileKey.isEmpty();
    } else if (!fileKey.isEmpty() && m_options.secrets) {
        try {
            // Stored before the file is rewritten, because the rewrite erases the clear-text copy.
            // The other order could lose the key if the store refused it.
            m_options.secrets->store(keyItemName(configuration.id), fileKey);
            rewrite = true;
        } catch (const std::exception &error) {
            // Keep the file as it is rather than lose the key.
            Log::write("Could not move the key of model configuration " + configuration.id + " to the keychain", error);
            // Also cancels a rewrite that was due only to add a missing id, since writing the file
            // would blank its key.
            rewrite = false;
        }
    }

    if (rewrite)
        writeInPlace();
    // A configuration with no key anywhere appears in neither collection, which sets it apart from
    // one whose key could not be read.
    if (!configuration.APIKey.isEmpty())
        keys->keys.insert(configuration.id, configuration.APIKey);
    return configuration;
}

template <typename Each>
void CustomLanguageModelService::forEachFile(Each each) const
{
    QDir dir(m_options.modelsFolder);
    if (!dir.exists()) {
        Log::write("Failed to load custom models",
                   LogError::fromText("The models folder " + QFileInfo(m_options.modelsFolder).fileName()
                                      + " does not exist."));
        return;
    }
    // The names are collected before the loop starts, so files that loadFile writes or removes
    // along the way do not disturb it. Hidden files are included, and the suffix test is
    // case-sensitive: a.JSON is passed over.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : names) {
        if (QFileInfo(name).suffix() == QLatin1String("json"))
            each(dir.filePath(name));
    }
}

QList<Model> CustomLanguageModelService::loadModelsNow() const
{
    QList<Model> models;
    forEachFile([&](const QString &path) {
        const std::optional<ModelConfiguration> configuration = loadFile(path);
        if (!configuration)
            return;
        // A configuration that yields no model is dropped without a log entry. The flag is false
        // for the user's own models and true for the organisation's.
        if (std::optional<Model> model = configuration->makeModel(false))
            models.append(*model);
    });
    return models;
}

QCoro::Task<QList<Model>> CustomLanguageModelService::loadModels() const
{
    // The worker holds its own copy of the service, so the caller's object may go away meanwhile.
    // The secret store is copied only as a pointer and has to outlive the work.
    return runOn(QThreadPool::globalInstance(), [service = *this] { return service.loadModelsNow(); });
}

LanguageModelSources::CustomModelKeys CustomLanguageModelService::readKeysNow() const
{
    LanguageModelSources::CustomModelKeys keys;
    // The returned configuration is ignored; this pass wants what loadFile puts into keys, along
    // with the files it tidies on the way.
    forEachFile([&](const QString &path) { loadFile(path, &keys); });
    return keys;
}

QCoro::Task<LanguageModelSources::CustomModelKeys> CustomLanguageModelService::readKeys() const
{
    return runOn(QThreadPool::globalInstance(), [service = *this] { return service.readKeysNow(); });
}

QList<Model> CustomLanguageModelService::organizationModelsNow() const
{
    std::optional<QJsonValue> record;
    try {
        // The callback itself may be unset, which counts as no record and is not logged.
        record = m_options.organizationRecord ? m_options.organizationRecord() : std::nullopt;
    } catch (const std::exception &error) {
        Log::write("Failed to load organization models", error);
        return {};
    }
    if (!record)
        return {};
    QList<Model> models;
    try {
        // The lambda drops its result: it is there so that an entry that does not decode throws.
        const OrganizationVaultData data = OrganizationVaultData::fromJson(
            *record, [](const QJsonObject &entry) { ModelConfiguration::fromJson(entry); });
        // One entry that throws empties the whole list, even if earlier ones were already added.
        // This differs from the user's files, where a bad one is skipped alone.
        for (const QJsonValue &entry : data.models.value_or(QJsonArray())) {
            if (std::optional<Model> model = ModelConfiguration::fromJson(entry).makeModel(true))
                models.append(*model);
        }
    } catch (const std::exception &error) {
        Log::write("Failed to load organization models", error);
        return {};
    }
    return models;
}

QCoro::Task<QList<Model>> CustomLanguageModelService::organizationModels() const
{
    return runOn(QThreadPool::globalInstance(), [service = *this] { return service.organizationModelsNow(); });
}

// The result has three cases: the key is found, the id is listed as unreadable, or both
// collections are empty because there is no store, no such item, or an id that cannot name one.
QCoro::Task<LanguageModelSources::CustomModelKeys> CustomLanguageModelService::readKey(QString id) const
{
    return runOn(QThreadPool::globalInstance(), [service = *this, id] {
        LanguageModelSources::CustomModelKeys keys;
        if (!service.m_options.secrets || !isSafePathComponent(id))
            return keys;
        try {
            if (const std::optional<QString> key = service.m_options.secrets->read(keyItemName(id)))
                keys.keys.insert(id, *key);
        } catch (const std::exception &error) {
            Log::write("Could not read the key of model configuration " + id, error);
            keys.unreadable.insert(id);
        }
        return keys;
    });
}

bool CustomLanguageModelService::save(const ModelConfiguration &configuration) const
{
    return keep(configuration) == LanguageModelSources::Kept::yes;
}

LanguageModelSources::Kept CustomLanguageModelService::keep(const ModelConfiguration &configuration) const
{
    try {
        // Thrown inside the try so that a missing store takes the same logged path as other
        // failures and ends as Kept::no.
        if (!m_options.secrets)
            throw std::runtime_error("No keychain is available.");
        // The file is written without the key, so the key has to be in the store first. If storing
        // throws, the existing file is not touched.
        m_options.secrets->store(keyItemName(configuration.id), configuration.APIKey);
        writeFile(configuration);
        return LanguageModelSources::Kept::yes;
    } catch (const std::exception &error) {
        Log::write("Failed to save model config: " + configuration.name, error);
        // The exception may come from the store or from writing the file; the store itself judges
        // whether it was a missing answer.
        return m_options.secrets && m_options.secrets->didNotAnswer(error)
                   ? LanguageModelSources::Kept::keyringDidNotAnswer
                   : LanguageModelSources::Kept::no;
    }
}

void CustomLanguageModelService::deleteModelConfiguration(const QString &id) const
{
    // An id that cannot name a file is ignored here, before it reaches the path or the key item
    // name.
    if (!isSafePathComponent(id))
        return;
    // The result is not checked, so a file that is already gone does not keep the key from being
    // removed.
    QFile::remove(configurationPath(m_options.modelsFolder, id));
    if (m_options.secrets) {
        try {
            m_options.secrets->remove(keyItemName(id));
        } catch (...) {
        }
    }
}

} // namespace sonavra
