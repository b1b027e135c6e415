#pragma once

#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class Recorder;

// The `Recorder` singleton: the take in progress as the home screen reads it (state, level
// samples, text, the finished recording, the error) and the commands of its controls.
class RecorderState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Recorder)
    QML_SINGLETON
    Q_PROPERTY(sonavra::RecordingStateEnum::Value recordingState READ recordingState NOTIFY recordingStateChanged)
    Q_PROPERTY(bool hasCaptureSession READ hasCaptureSession NOTIFY hasCaptureSessionChanged)
    Q_PROPERTY(QList<qreal> waveformSamples READ waveformSamples NOTIFY waveformSamplesChanged)
    Q_PROPERTY(QString displayText READ displayText NOTIFY displayTextChanged)
    Q_PROPERTY(bool hasCompletedRecording READ hasCompletedRecording NOTIFY completedRecordingChanged)
    Q_PROPERTY(sonavra::RecordingValue completedRecording READ completedRecording NOTIFY completedRecordingChanged)
    Q_PROPERTY(sonavra::RecordingErrorEnum::Value error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasActiveTake READ hasActiveTake NOTIFY activeTakeChanged)

public:
    explicit RecorderState(Recorder &recorder, QObject *parent = nullptr);
    static RecorderState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    RecordingStateEnum::Value recordingState() const;
    bool hasCaptureSession() const;
    QList<qreal> waveformSamples() const;
    QString displayText() const;
    bool hasCompletedRecording() const;
    RecordingValue completedRecording() const;
    RecordingErrorEnum::Value error() const;
    QString errorMessage() const;
    bool hasActiveTake() const;

    // Takes start and stop through AppController.toggleRecording(), which also readies the
    // program and says where the take came from.
    Q_INVOKABLE QCoro::QmlTask cancel();
    // The microphone toggle of the home header: opens or closes the idle capture session.
    Q_INVOKABLE QCoro::QmlTask toggleCaptureSession();
    Q_INVOKABLE QCoro::QmlTask endCaptureSession();
    // Runs a stored recording again with the mode under `modeKey`; resolves with the new
    // recordingValue, or with the error's message.
    Q_INVOKABLE QCoro::QmlTask reprocess(const sonavra::RecordingValue &recording, const QString &modeKey);
    // The error has been shown and dealt with (its alert closed); nothing when none is set.
    Q_INVOKABLE void clearError();

signals:
    void recordingStateChanged();
    void hasCaptureSessionChanged();
    void waveformSamplesChanged();
    void displayTextChanged();
    void completedRecordingChanged();
    void errorChanged();
    void activeTakeChanged();

private:
    Recorder &m_recorder;
};

} // namespace sonavra
