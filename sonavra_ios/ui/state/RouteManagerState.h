#pragma once

#include "shell/stores/Route.h"
#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class RouteManager;

// One screen on the navigation stack with what it carries.
class RouteValue
{
    Q_GADGET
    QML_VALUE_TYPE(routeValue)
    Q_PROPERTY(sonavra::RouteKindEnum::Value kind READ kind)
    Q_PROPERTY(bool hasMode READ hasMode)
    Q_PROPERTY(sonavra::ModeValue mode READ mode)
    Q_PROPERTY(bool hasModel READ hasModel)
    Q_PROPERTY(sonavra::ModelValue model READ model)
    Q_PROPERTY(bool hasModelType READ hasModelType)
    Q_PROPERTY(sonavra::ModelTypeEnum::Value modelType READ modelType)
    Q_PROPERTY(bool hasRecording READ hasRecording)
    Q_PROPERTY(sonavra::RecordingValue recording READ recording)
    Q_PROPERTY(QString traceName READ traceName)
public:
    RouteValue() = default;
    explicit RouteValue(Route value) : value(std::move(value)) {}
    RouteKindEnum::Value kind() const { return RouteKindEnum::from(value.kind); }
    bool hasMode() const { return value.modePayload.has_value(); }
    ModeValue mode() const { return ModeValue(value.modePayload.value_or(Mode{})); }
    bool hasModel() const { return value.modelPayload.has_value(); }
    ModelValue model() const { return ModelValue(value.modelPayload.value_or(Model{})); }
    bool hasModelType() const { return value.modelTypePayload.has_value(); }
    ModelTypeEnum::Value modelType() const
    {
        return ModelTypeEnum::from(value.modelTypePayload.value_or(ModelType::voice));
    }
    bool hasRecording() const { return value.recordingPayload.has_value(); }
    RecordingValue recording() const { return RecordingValue(value.recordingPayload.value_or(Recording{})); }
    QString traceName() const { return value.traceName(); }
    bool operator==(const RouteValue &other) const { return value == other.value; }

    Route value;
};

// The `RouteManager` singleton: the navigation stack above the home screen, bottom first.
class RouteManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RouteManager)
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
    Q_PROPERTY(sonavra::RouteValue top READ top NOTIFY pathChanged)

public:
    explicit RouteManagerState(RouteManager &manager, QObject *parent = nullptr);
    static RouteManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    int depth() const;
    RouteValue top() const; // a settings route when the stack is empty

    Q_INVOKABLE sonavra::RouteValue routeAt(int index) const;
    // The routes that carry nothing (settings, modes, vocabulary, stats …).
    Q_INVOKABLE void navigate(sonavra::RouteKindEnum::Value kind);
    // mode, modeLanguage, modePrompt.
    Q_INVOKABLE void navigateToMode(sonavra::RouteKindEnum::Value kind, const sonavra::ModeValue &mode);
    // The model library, for all models or for one type and one mode.
    Q_INVOKABLE void navigateToModelLibrary();
    Q_INVOKABLE void navigateToModelLibraryFor(sonavra::ModelTypeEnum::Value type, const sonavra::ModeValue &mode);
    // The custom language-model editor for `mode`; `modelID` empty for a new model.
    Q_INVOKABLE void navigateToCustomLanguageModel(const sonavra::ModeValue &mode, const QString &modelID);
    Q_INVOKABLE void navigateToRecording(const sonavra::RecordingValue &recording);
    // Back by one screen; the back gesture.
    Q_INVOKABLE void pop();
    Q_INVOKABLE void popToRoot();

signals:
    void pathChanged();

private:
    RouteManager &m_manager;
};

} // namespace sonavra
