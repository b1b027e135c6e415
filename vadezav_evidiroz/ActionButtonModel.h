#pragma once

#include "ToolbarStates.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace keyboard {

// The dictation key's behaviour under the finger: a tap starts a take that runs until the next
// tap; a press from ready held longer than the push-to-talk threshold ends the take on release.
// It keeps a local state so that it reacts at once and emits `tapped` when it wants the take
// started or stopped; the toolbar's state replaces the local one whenever it changes.
class ActionButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The toolbar's state of the key, and what the key shows now (ahead of it while pressed).
    Q_PROPERTY(keyboard::ActionStateEnum::Value state READ stateValue WRITE setStateValue NOTIFY stateChanged)
    Q_PROPERTY(keyboard::ActionStateEnum::Value internalState READ internalStateValue NOTIFY internalStateChanged)
    Q_PROPERTY(bool isSpinning READ isSpinning NOTIFY internalStateChanged)
    Q_PROPERTY(bool isTapInProgress READ isTapInProgress NOTIFY isTapInProgressChanged)
    Q_PROPERTY(qreal tapScale READ tapScale NOTIFY tapScaleChanged)
    Q_PROPERTY(int pressFeedback READ pressFeedback NOTIFY pressFeedbackChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled MEMBER m_hapticEnabled)
    // The press animation's two durations, in seconds.
    Q_PROPERTY(double tapAnimationEntry READ entryDuration CONSTANT)
    Q_PROPERTY(double tapAnimationExit READ exitDuration CONSTANT)

public:
    using Clock = std::function<double()>; // s

    explicit ActionButtonModel(QObject *parent = nullptr);
    void setClock(Clock clock) { m_clock = std::move(clock); }

    ActionState state() const { return m_state; }
    void setState(ActionState state);
    ActionState internalState() const { return m_internalState; }
    ActionStateEnum::Value stateValue() const { return ActionStateEnum::from(m_state); }
    void setStateValue(ActionStateEnum::Value state) { setState(ActionStateEnum::to(state)); }
    ActionStateEnum::Value internalStateValue() const { return ActionStateEnum::from(m_internalState); }
    bool isSpinning() const { return m_internalState == ActionState::working; }
    bool isTapInProgress() const { return m_isTapInProgress; }
    qreal tapScale() const { return m_tapScale; }
    int pressFeedback() const { return m_pressFeedback; }

    // Touch events in the key's own coordinates; `changed` fires on touch-down and on every move.
    Q_INVOKABLE void changed();
    Q_INVOKABLE void ended(qreal x, qreal y);
    Q_INVOKABLE void setButtonSize(qreal width, qreal height) { m_buttonSize = QSizeF(width, height); }

    static constexpr double pttThreshold = 0.4;       // s
    static constexpr double tapAnimationEntry = 0.08; // s
    static constexpr double tapAnimationExit = 0.12;  // s
    static double entryDuration() { return tapAnimationEntry; }
    static double exitDuration() { return tapAnimationExit; }

signals:
    void tapped();
    void haptic();
    void stateChanged();
    void internalStateChanged();
    void isTapInProgressChanged();
    void tapScaleChanged();
    void pressFeedbackChanged();

private:
    void setInternalState(ActionState state);
    void setTapInProgress(bool value);
    void setTapScale(qreal value);

    Clock m_clock;
    ActionState m_state = ActionState::ready;
    ActionState m_internalState = ActionState::ready;
    bool m_isTapInProgress = false;
    std::optional<double> m_pttTouchDownTime;
    std::optional<ActionState> m_pttInitialStateAtPress;
    int m_pressFeedback = 0;
    qreal m_tapScale = 1.0;
    QSizeF m_buttonSize;
    bool m_hapticEnabled = false;
};

} // namespace keyboard
