/*
 * Turns touch events into a local key state that runs ahead of the toolbar's. The first changed()
 * of a touch records the time and the state at press, and ended() weighs both against the release
 * to decide whether `tapped` goes out. The setters emit only on a real change.
 */
#include "ActionButtonModel.h"

#include <QDateTime>

namespace keyboard {

ActionButtonModel::ActionButtonModel(QObject *parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; })
{}

void ActionButtonModel::setState(ActionState state)
{
    // A repeated value leaves the local state alone, so writing ready again does not undo a
    // recording just begun by touch.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
    setInternalState(state);
}

void ActionButtonModel::changed()
{
    // Moves call this too, so the flag lets just the first call of a touch count.
    if (m_isTapInProgress || m_internalState == ActionState::working)
        return;
    setTapInProgress(true);
    m_pttTouchDownTime = m_clock();
    m_pttInitialStateAtPress = m_internalState;
    setTapScale(0.96);
    if (m_internalState == ActionState::ready) {
        setInternalState(ActionState::recording);
        emit tapped();
    } else {
        ++m_pressFeedback;
        emit pressFeedbackChanged();
        if (m_hapticEnabled)
            emit haptic();
    }
}

void ActionButtonModel::ended(qreal x, qreal y)
{
    if (m_internalState == ActionState::working) {
        setTapInProgress(false);
        return;
    }
    const double now = m_clock();
    const double held = now - m_pttTouchDownTime.value_or(now);
    const bool inside = x >= 0 && x <= m_buttonSize.width() && y >= 0 && y <= m_buttonSize.height();
    // Pressed from ready at 10.0 and released at 10.5, held is 0.5 > 0.4 and the take ends,
    // wherever the finger is; released at 10.3 it goes on recording.
    if (m_pttInitialStateAtPress == ActionState::ready && held > pttThreshold) {
        setInternalState(ActionState::working);
        emit tapped();
    } else if (m_pttInitialStateAtPress == ActionState::recording && inside) {
        setInternalState(ActionState::working);
        emit tapped();
    }
    setTapScale(1.0);
    setTapInProgress(false);
}

void ActionButtonModel::setInternalState(ActionState state)
{
    if (state == m_internalState)
        return;
    m_internalState = state;
    emit internalStateChanged();
}

void ActionButtonModel::setTapInProgress(bool value)
{
    if (value == m_isTapInProgress)
        return;
    m_isTapInProgress = value;
    emit isTapInProgressChanged();
}

void ActionButtonModel::setTapScale(qreal value)
{
    if (qFuzzyCompare(value, m_tapScale))
        return;
    m_tapScale = value;
    emit tapScaleChanged();
}

} // namespace keyboard
