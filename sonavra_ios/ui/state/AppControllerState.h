#pragma once

#include "ui/state/StateEnums.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class AppController;

// The `AppController` singleton: the record button's toggle, links, and the return-to-keyboard
// state the home screen covers itself with.
class AppControllerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppController)
    QML_SINGLETON
    Q_PROPERTY(sonavra::ReturnStateEnum::Value returnState READ returnState NOTIFY returnStateChanged)
    Q_PROPERTY(sonavra::RecordingStateEnum::Value recordingState READ recordingState NOTIFY recordingStateChanged)
    Q_PROPERTY(bool didInitialize READ didInitialize NOTIFY didInitializeChanged)
    // The app's own name, as its bundle information gives it.
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    // A problem the start found and worked around (a damaged settings file, an unavailable
    // history, a shared file left): shown until dismissed, one at a time; empty when none.
    Q_PROPERTY(QString startupNotice READ startupNotice NOTIFY startupNoticeChanged)

public:
    explicit AppControllerState(AppController &controller, QObject *parent = nullptr);
    static AppControllerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    ReturnStateEnum::Value returnState() const;
    RecordingStateEnum::Value recordingState() const;
    bool didInitialize() const;
    QString displayName() const;
    QString startupNotice() const;

    // The record button: starts a take, or stops the running one; resolves with the finished
    // text when there is one.
    Q_INVOKABLE QCoro::QmlTask toggleRecording();
    // The footer's Pause and Resume; a take that is not recording (or not paused) stays as it is.
    Q_INVOKABLE void pauseRecording();
    Q_INVOKABLE void resumeRecording();
    Q_INVOKABLE QCoro::QmlTask handleDeepLink(const QUrl &url);
    // The return overlay's dismissal.
    Q_INVOKABLE void dismissReturnState();
    // The shown notice is read: not told again for the same problem.
    Q_INVOKABLE void dismissStartupNotice();

signals:
    void returnStateChanged();
    void recordingStateChanged();
    void didInitializeChanged();
    void startupNoticeChanged();

private:
    AppController &m_controller;
};

} // namespace sonavra
