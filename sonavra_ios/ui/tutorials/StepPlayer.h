#pragma once

#include "foundation/async/Clock.h"

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sonavra {

// The timed loop behind every self-running illustration: while `running` is true it waits
// `startDelay`, then walks `step` through 0 … durations.size() − 1 over and over, resting on
// each step for its duration. When `running` turns false the pass under way is finished at
// once (each remaining step is still entered, in order, without waiting), and then, with
// `resetOnStop`, the player returns to `initialStep`. A run that starts while `suppressed`
// is true does nothing; the flag is read only when a run starts.
//
// Time comes from a Clock so that tests move it frame by frame (setClock).
class StepPlayer : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QList<int> durations READ durations WRITE setDurations NOTIFY durationsChanged) // ms per step
    Q_PROPERTY(int startDelay READ startDelay WRITE setStartDelay NOTIFY startDelayChanged)    // ms
    Q_PROPERTY(int initialStep READ initialStep WRITE setInitialStep NOTIFY initialStepChanged)
    Q_PROPERTY(bool resetOnStop READ resetOnStop WRITE setResetOnStop NOTIFY resetOnStopChanged)
    Q_PROPERTY(bool suppressed READ suppressed WRITE setSuppressed NOTIFY suppressedChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(int passDuration READ passDuration NOTIFY durationsChanged)   // ms
    Q_PROPERTY(int totalDuration READ totalDuration NOTIFY durationsChanged) // ms

public:
    explicit StepPlayer(QObject *parent = nullptr);
    ~StepPlayer() override;

    // The clock every player created afterwards uses; the system clock by default.
    static void setClock(Clock *clock);
    static Clock &clock();

    bool running() const { return m_running; }
    void setRunning(bool running);
    QList<int> durations() const { return m_durations; }
    void setDurations(const QList<int> &durations);
    int startDelay() const { return m_startDelay; }
    void setStartDelay(int ms);
    int initialStep() const { return m_initialStep; }
    void setInitialStep(int step);
    bool resetOnStop() const { return m_resetOnStop; }
    void setResetOnStop(bool reset);
    bool suppressed() const { return m_suppressed; }
    void setSuppressed(bool suppressed);

    int step() const { return m_step; }
    // True while a run is under way (between its start and its stop).
    bool playing() const { return m_playing; }
    // One pass: the sum of the durations.
    int passDuration() const;
    // From the start of a run to the end of its first pass.
    int totalDuration() const { return m_startDelay + passDuration(); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void runningChanged();
    void durationsChanged();
    void startDelayChanged();
    void initialStepChanged();
    void resetOnStopChanged();
    void suppressedChanged();
    void stepChanged();
    void playingChanged();

private:
    void start();
    void stop();
    void enter(int step);
    void scheduleRest(int ms);
    void setStep(int step);
    void setPlaying(bool playing);

    Clock &m_clock;
    std::unique_ptr<Clock::Timer> m_timer;
    std::unique_ptr<Clock::Timer> m_spent;
    QList<int> m_durations;
    int m_startDelay = 250;
    int m_initialStep = 0;
    bool m_resetOnStop = false;
    bool m_suppressed = false;
    bool m_running = false;
    bool m_complete = false;
    bool m_playing = false;
    int m_step = 0;
    int m_next = -1; // the step a pending rest leads to; -1 while the start delay runs
};

} // namespace sonavra
