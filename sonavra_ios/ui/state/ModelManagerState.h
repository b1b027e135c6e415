#pragma once

#include "ui/state/ModelsModel.h"
#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class ModelManager;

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
    Q_PROPERTY(sonavra::ModelValue lastVoiceModelDownloadFailure READ lastVoiceModelDownloadFailure
                   NOTIFY lastVoiceModelDownloadFailureChanged)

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
