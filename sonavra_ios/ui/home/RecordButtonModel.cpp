/*
 * Turns presses into requests to start or stop and keeps the state shown apart from the
 * recorder's. A press shows the expected state at once through trigger(); setRecordingState() or
 * follow() then brings the button back in line with the recorder. One flag, set by trigger() and
 * cleared by those two, keeps a press from asking twice before the recorder has answered.
 */
#include "ui/home/RecordButtonModel.h"

#include <QElapsedTimer>

namespace sonavra {

RecordButtonModel::RecordButtonModel(QObject *parent) : QObject(parent)
{
    // Only differences between readings matter, so it's no problem that the timer starts at the
    // first call and is shared by all models.
    m_now = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return double(timer.nsecsElapsed()) / 1e9;
    };
}

RecordButtonModel::ButtonState RecordButtonModel::mappedState(RecordingStateEnum::Value state)
{
    switch (state) {
    case RecordingStateEnum::Initializing:
    case RecordingStateEnum::Recording:
    case RecordingStateEnum::Paused:
        return Recording;
    case RecordingStateEnum::Processing:
    case RecordingStateEnum::Printing:
        return Processing;
    default:
        return Ready;
    }
}

bool RecordButtonModel::isProcessing() const
{
    return m_recordingState == RecordingStateEnum::Processing || m_recordingState == RecordingStateEnum::Printing;
}

void RecordButtonModel::setRecordingState(RecordingStateEnum::Value state)
{
    if (m_recordingState == state)
        return;
    m_recordingState = state;
    // Clearing the flag is what allows push-to-talk: the press sets it, the recorder's new state
    // clears it, and the release may then request the stop.
    m_didTriggerAction = false;
    setButtonState(mappedState(state));
    // The button takes no touches while processing: a press under way now will never see
    // its release, so it ends here instead of leaving the button waiting for it.
    if (isProcessing())
        touchCancelled();
    emit recordingStateChanged();
}

bool RecordButtonModel::touchDown()
{
    // Repeated calls during one press stop here, so the start time and initial state stay those of
    // the first.
    if (m_tapInProgress || isProcessing())
        return false;
    emit impact();
    setPressed(true);
    m_hasTouchDown = true;
    m_touchDownTime = m_now();
    // Must be stored before trigger(), which changes the button state to Recording.
    m_initialStateAtPress = m_buttonState;
    m_hasInitialState = true;
    if (m_buttonState == Ready && !m_didTriggerAction)
        trigger(Recording);
    return true;
}

void RecordButtonModel::touchUp(double x, double y)
{
    if (!isProcessing() && m_tapInProgress) {
        const double elapsed = m_hasTouchDown ? m_now() - m_touchDownTime : 0.0;
        const bool inside = x >= 0 && x <= boxWidth && y >= 0 && y <= boxHeight;
        if (m_hasInitialState && m_initialStateAtPress == Ready) {
            // Holding for 0.6 s stops the take on release; a tap of 0.2 s leaves it running. The
            // finger's position doesn't matter here.
            if (elapsed > pttThresholdSeconds && !m_didTriggerAction)
                trigger(Processing);
        } else if (m_hasInitialState && m_initialStateAtPress == Recording) {
            if (inside && !m_didTriggerAction)
                trigger(Processing);
        }
    }
    setPressed(false);
}

void RecordButtonModel::touchCancelled()
{
    setPressed(false);
}

void RecordButtonModel::follow()
{
    m_didTriggerAction = false;
    setButtonState(mappedState(m_recordingState));
}

void RecordButtonModel::trigger(ButtonState shown)
{
    // State and flag are set before the signal, since a handler may call follow() or
    // setRecordingState() directly and its result must not be overwritten.
    setButtonState(shown);
    m_didTriggerAction = true;
    emit actionRequested();
}

void RecordButtonModel::setButtonState(ButtonState state)
{
    if (m_buttonState == state)
        return;
    m_buttonState = state;
    emit buttonStateChanged();
}

void RecordButtonModel::setPressed(bool pressed)
{
    if (m_tapInProgress == pressed)
        return;
    m_tapInProgress = pressed;
    emit pressedChanged();
}

} // namespace sonavra
