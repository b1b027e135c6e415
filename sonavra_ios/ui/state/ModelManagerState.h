#pragma once

#include "ui/state/ModelsModel.h"
#include "ui/state/StateEnums.h"
#include "models/ModelConfiguration.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class ModelManager;

// What the custom language-model editor stores. The API key can be set but never read back:
// it goes to the keyring with the configuration.
class ModelConfigurationValue
{
    Q_GADGET
    QML_VALUE_TYPE(modelConfiguration)
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString providerName READ providerName WRITE setProviderName)
    Q_PROPERTY(QString providerID READ providerID WRITE setProviderID)
    Q_PROPERTY(QString modelID READ modelID WRITE setModelID)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey)
    Q_PROPERTY(bool hasAPIKey READ hasAPIKey)
    Q_PROPERTY(QString hostScheme READ hostScheme WRITE setHostScheme)
    Q_PROPERTY(QString hostURL READ hostURL WRITE setHostURL)
    Q_PROPERTY(int hostPort READ hostPort WRITE setHostPort) // 0: none
    Q_PROPERTY(QString completionPath READ completionPath WRITE setCompletionPath)
    Q_PROPERTY(bool hasFormat READ hasFormat)
    Q_PROPERTY(sonavra::ModelFormatEnum::Value format READ format WRITE setFormat)
public:
    ModelConfigurationValue() = default;
    explicit ModelConfigurationValue(ModelConfiguration value) : value(std::move(value)) {}
    QString id() const { return value.id; }
    void setId(const QString &v) { value.id = v; }
    QString name() const { return value.name; }
    void setName(const QString &v) { value.name = v; }
    QString providerName() const { return value.providerName.value_or(QString()); }
    void setProviderName(const QString &v) { value.providerName = v.isEmpty() ? std::nullopt : std::optional(v); }
    QString providerID() const { return value.providerID; }
    void setProviderID(const QString &v) { value.providerID = v; }
    QString modelID() const { return value.modelID; }
    void setModelID(const QString &v) { value.modelID = v; }
    QString apiKey() const { return {}; }
    void setApiKey(const QString &v) { value.APIKey = v; }
    bool hasAPIKey() const { return !value.APIKey.isEmpty(); }
    QString hostScheme() const { return value.hostScheme.value_or(QString()); }
    void setHostScheme(const QString &v) { value.hostScheme = v.isEmpty() ? std::nullopt : std::optional(v); }
    QString hostURL() const { return value.hostURL.value_or(QString()); }
    void setHostURL(const QString &v) { value.hostURL = v.isEmpty() ? std::nullopt : std::optional(v); }
    int hostPort() const { return value.hostPort.value_or(0); }
    void setHostPort(int v) { value.hostPort = v > 0 ? std::optional(v) : std::nullopt; }
    QString completionPath() const { return value.completionPath.value_or(QString()); }
    void setCompletionPath(const QString &v) { value.completionPath = v.isEmpty() ? std::nullopt : std::optional(v); }
    bool hasFormat() const { return value.format.has_value(); }
    ModelFormatEnum::Value format() const { return ModelFormatEnum::from(value.format.value_or(ModelFormat::openai)); }
    void setFormat(ModelFormatEnum::Value v) { value.format = ModelFormatEnum::to(v); }
    bool operator==(const ModelConfigurationValue &other) const { return value == other.value; }

    ModelConfiguration value;
};

// The `ModelManager` singleton: every known model, the installed voice models, downloads and
// the "recompiling" notice, with the library's commands.
class ModelManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ModelManager)
    QML_SINGLETON
    Q_PROPERTY(sonavra::ModelsModel *models READ models CONSTANT)
    Q_PROPERTY(QStringList installedVoiceModelIDs READ installedVoiceModelIDs NOTIFY installedVoiceModelIDsChanged)
    Q_PROPERTY(bool isModelRecompiling READ isModelRecompiling NOTIFY isModelRecompilingChanged)
    Q_PROPERTY(bool hasDownloadFailure READ hasDownloadFailure NOTIFY lastVoiceModelDownloadFailureChanged)
    Q_PROPERTY(sonavra::ModelValue lastVoiceModelDownloadFailure READ lastVoiceModelDownloadFailure NOTIFY
                   lastVoiceModelDownloadFailureChanged)

public:
    ModelManagerState(ModelManager &manager, SettingsManager *settings, QObject *parent = nullptr);
    static ModelManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    ModelsModel *models() { return &m_models; }
    QStringList installedVoiceModelIDs() const;
    bool isModelRecompiling() const;
    bool hasDownloadFailure() const;
    ModelValue lastVoiceModelDownloadFailure() const;

    Q_INVOKABLE bool hasModel(const QString &id) const;
    // The first model with that id; an empty one when none.
    Q_INVOKABLE sonavra::ModelValue model(const QString &id) const;
    Q_INVOKABLE sonavra::VoiceModelStatusEnum::Value status(const QString &id) const;
    Q_INVOKABLE qreal downloadProgress(const QString &id) const; // 0..1
    Q_INVOKABLE void download(const QString &id);
    Q_INVOKABLE void cancelDownload(const QString &id);
    Q_INVOKABLE void deleteModel(const QString &id);
    Q_INVOKABLE void removeCustomModel(const QString &id);
    // A fresh configuration (new id) for the custom model editor; `modelId` of a custom model
    // gives that model's own, with its key left in the keyring.
    Q_INVOKABLE sonavra::ModelConfigurationValue customModelConfiguration(const QString &modelId = {}) const;
    // Stores the custom language model (replacing the one with the same id) and returns its id.
    Q_INVOKABLE QString addCustomModel(const sonavra::ModelConfigurationValue &configuration);
    Q_INVOKABLE bool isOrganizationModel(const QString &id) const;
    // The language model a mode uses (with the mode's provider), or an empty one.
    Q_INVOKABLE sonavra::ModelValue languageModelFor(const sonavra::ModeValue &mode) const;
    // The library reports a failure once, then clears it.
    Q_INVOKABLE void clearDownloadFailure();
    // Reloads every list and the installed set.
    Q_INVOKABLE QCoro::QmlTask loadModels();

signals:
    void installedVoiceModelIDsChanged();
    void isModelRecompilingChanged();
    void lastVoiceModelDownloadFailureChanged();

private:
    std::optional<Model> find(const QString &id) const;

    ModelManager &m_manager;
    ModelsModel m_models;
};

} // namespace sonavra
