#pragma once

#include "ui/state/StateEnums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace sonavra {

// When the record button calls its action. A press on the idle button starts at once; held
// longer than 0.4 s, its release stops the take again (push-to-talk); a press on the
// recording button stops on a release inside the button. While the take is processed presses
// do nothing. A press that the window takes away (the button was disabled under the finger)
// is cancelled and leaves the button ready for the next one.
class RecordButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A RecordingState value.
    Q_PROPERTY(int recordingState READ recordingStateValue WRITE setRecordingStateValue NOTIFY recordingStateChanged)
    Q_PROPERTY(ButtonState buttonState READ buttonState NOTIFY buttonStateChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY recordingStateChanged)

public:
    enum ButtonState { Ready, Recording, Processing };
    Q_ENUM(ButtonState)

    static constexpr double pttThresholdSeconds = 0.4;
    static constexpr double boxWidth = 116;
    static constexpr double boxHeight = 68;

    explicit RecordButtonModel(QObject *parent = nullptr);

    static ButtonState mappedState(RecordingStateEnum::Value state);

    RecordingStateEnum::Value recordingState() const { return m_recordingState; }
    void setRecordingState(RecordingStateEnum::Value state);
    int recordingStateValue() const { return int(m_recordingState); }
    void setRecordingStateValue(int state) { setRecordingState(RecordingStateEnum::Value(state)); }
    ButtonState buttonState() const { return m_buttonState; }
    bool pressed() const { return m_tapInProgress; }
    bool isProcessing() const;

    // A press begins (also called for every move of it); true when it was accepted.
    Q_INVOKABLE bool touchDown();
    // The finger lifts at (x, y) in the button's box.
    Q_INVOKABLE void touchUp(double x, double y);
    // The press was taken away before it ended.
    Q_INVOKABLE void touchCancelled();
    // The action has run: the button shows the recorder's state again, also when a refused
    // take left that state where it was.
    Q_INVOKABLE void follow();

    // Seconds on a steady clock; tests move it by hand.
    void setNow(std::function<double()> now) { m_now = std::move(now); }

signals:
    void recordingStateChanged();
    void buttonStateChanged();
    void pressedChanged();
    // Start or stop the take.
    void actionRequested();
    // The press is accepted: the impact haptic.
    void impact();

private:
    void setButtonState(ButtonState state);
    void setPressed(bool pressed);
    void trigger(ButtonState shown);

    RecordingStateEnum::Value m_recordingState = RecordingStateEnum::Ready;
    ButtonState m_buttonState = Ready;
    bool m_tapInProgress = false;
    bool m_didTriggerAction = false;
    bool m_hasTouchDown = false;
    double m_touchDownTime = 0;
    ButtonState m_initialStateAtPress = Ready;
    bool m_hasInitialState = false;
    std::function<double()> m_now;
};

} // namespace sonavra
