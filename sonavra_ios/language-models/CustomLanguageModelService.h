#pragma once

#include "models/Model.h"
#include "models/ModelConfiguration.h"
#include "models/ModelServices.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace sonavra {

// Where the user's API keys of custom configurations live. The app's store is the Vault
// (Secret Service); never a clear-text file.
class SecretItemStore
{
public:
    virtual ~SecretItemStore() = default;
    // The item, or none; throws when the store cannot be read.
    virtual std::optional<QString> read(const QString &key) = 0;
    // Throws when the item cannot be stored.
    virtual void store(const QString &key, const QString &value) = 0;
    // Whether a failure thrown by read or store was a store that is there but did not answer
    // (rather than none at all, or one that refused).
    virtual bool didNotAnswer(const std::exception &error) const
    {
        Q_UNUSED(error);
        return false;
    }
    // Removes the item; nothing there is no failure.
    virtual void remove(const QString &key) = 0;
};

// Keeps the language models the user defines, one JSON file per configuration in the models
// folder with its key in the secret store, and turns them, and the organisation's, into models.
class CustomLanguageModelService
{
public:
    struct Options
    {
        QString modelsFolder; // the models folder of the directory layout
        SecretItemStore *secrets = nullptr;
        // The stored organisation policy, or none; throws when it cannot be read.
        std::function<std::optional<QJsonValue>()> organizationRecord;
    };

    explicit CustomLanguageModelService(Options options) : m_options(std::move(options)) {}

    // The user's saved configurations of type language, in listing order, as their files hold
    // them: their keys are not read here (see readKeys), so a secret store that does not
    // answer never holds them back. A file without an id is given one (its file name) and
    // written back. Never throws.
    QCoro::Task<QList<Model>> loadModels() const;
    QList<Model> loadModelsNow() const;
    // The configurations' keys from the secret store, by configuration id; the ids whose key
    // could not be read are listed apart. A clear-text key left in a file by an older version
    // moves into the secret store. Never throws.
    QCoro::Task<LanguageModelSources::CustomModelKeys> readKeys() const;
    LanguageModelSources::CustomModelKeys readKeysNow() const;
    // One configuration's key from the secret store, on a worker: a key that could not be read
    // before is asked for again when it is needed. Reads only. Never throws.
    QCoro::Task<LanguageModelSources::CustomModelKeys> readKey(QString id) const;
    // The organisation's configurations; empty without a stored record. Never throws.
    QCoro::Task<QList<Model>> organizationModels() const;
    QList<Model> organizationModelsNow() const;
    // Stores the key first, then the file with an empty key, atomically. Failures are logged.
    bool save(const ModelConfiguration &configuration) const; // false when nothing was kept
    // The same, saying whether a keyring that is there did not answer.
    LanguageModelSources::Kept keep(const ModelConfiguration &configuration) const;
    // Removes the file and the key; failures are ignored.
    void deleteModelConfiguration(const QString &id) const;

    // The secret-store item that holds a configuration's key.
    static QString keyItemName(const QString &id);

private:
    // `keys` set: the key is read from the secret store (or moved there) and a failed read is
    // noted in it; unset: the file alone.
    std::optional<ModelConfiguration> loadFile(const QString &path,
                                               LanguageModelSources::CustomModelKeys *keys = nullptr) const;
    template <typename Each>
    void forEachFile(Each each) const;
    void writeFile(const ModelConfiguration &configuration) const;

    Options m_options;
};

} // namespace sonavra
