#pragma once

#include "models/ModelConfiguration.h"
#include "models/ModelTypes.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sonavra {

// The state and work of the custom language-model editor: the entries, the provider's model
// list (asked for half a second after the key last changed), and the save that proves the key
// before anything is stored. The key goes only to the keyring with the configuration, never
// into the mode. A save still testing when the editor goes away is dropped, not finished.
class CustomModelEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString providerId READ providerId WRITE setProviderId NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString providerName READ providerName WRITE setProviderName NOTIFY changed)
    Q_PROPERTY(QString modelID READ modelID WRITE setModelID NOTIFY changed)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY changed)
    Q_PROPERTY(QString apiURL READ apiURL WRITE setApiURL NOTIFY changed)
    Q_PROPERTY(QString existingID READ existingID NOTIFY changed)
    Q_PROPERTY(bool hasFetchedModelIDs READ hasFetchedModelIDs NOTIFY changed)
    Q_PROPERTY(QVariantList modelOptions READ modelOptions NOTIFY changed)
    Q_PROPERTY(bool apiKeyErrorIsDisplayed READ apiKeyErrorIsDisplayed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Said in place of a stored key the keyring has not given (empty otherwise).
    Q_PROPERTY(QString apiKeyNote READ apiKeyNote NOTIFY changed)
    Q_PROPERTY(bool apiKeyTestingInProgress READ apiKeyTestingInProgress NOTIFY changed)
    Q_PROPERTY(bool saveIsDisabled READ saveIsDisabled NOTIFY changed)
    Q_PROPERTY(bool isCustomProvider READ isCustomProvider NOTIFY changed)
    Q_PROPERTY(int debounceMs MEMBER m_debounceMs)

public:
    explicit CustomModelEditor(QObject *parent = nullptr);
    ~CustomModelEditor() override;

    // Fills the entries from a stored custom model (edit); an unknown id leaves them empty. A
    // stored key the keyring has not given is asked for again, and fills the field once given.
    Q_INVOKABLE void load(const QString &modelId);
    Q_INVOKABLE void refreshModelIDs();
    // Tests the key and, when the provider accepts it, stores the model and points the mode at
    // it; `saved` reports the success.
    Q_INVOKABLE void save(const sonavra::ModeValue &mode);
    Q_INVOKABLE void duplicate();
    Q_INVOKABLE void remove();

    QString providerId() const { return m_providerId; }
    void setProviderId(const QString &id);
    QString name() const { return m_name; }
    void setName(const QString &value);
    QString providerName() const { return m_providerName; }
    void setProviderName(const QString &value);
    QString modelID() const { return m_modelID; }
    void setModelID(const QString &value);
    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString &value);
    QString apiURL() const { return m_apiURL; }
    void setApiURL(const QString &value);
    QString existingID() const { return m_existingID; }
    bool hasFetchedModelIDs() const { return m_fetched.has_value(); }
    QVariantList modelOptions() const;
    bool apiKeyErrorIsDisplayed() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    QString apiKeyNote() const;
    bool apiKeyTestingInProgress() const { return m_testing; }
    bool saveIsDisabled() const;
    bool isCustomProvider() const { return m_providerId == QLatin1String("custom"); }

    // The configuration the entries describe, under that id and name.
    ModelConfiguration makeConfiguration(const QString &id, const QString &name) const;

signals:
    void changed();
    void saved(const QString &modelId);
    void done();

private:
    QCoro::Task<void> fetch(quint64 generation);
    QCoro::Task<void> runSave(ModeValue mode, quint64 generation);
    QCoro::Task<void> rereadKey(QString id);
    QString displayName() const;
    void clearError();
    void fillNameFromModelID();

    QString m_providerId = QStringLiteral("openai");
    QString m_name;
    QString m_providerName;
    QString m_modelID;
    QString m_apiKey;
    QString m_apiURL;
    QString m_existingID;
    enum class StoredKey { known, reading, unreadable };
    StoredKey m_storedKey = StoredKey::known;
    std::optional<QList<ModelID>> m_fetched;
    QString m_errorText;
    bool m_testing = false;
    int m_debounceMs = 500;
    QTimer m_debounce;
    quint64 m_fetchGeneration = 0;
    quint64 m_saveGeneration = 0;
};

} // namespace sonavra
