#pragma once

#include "foundation/async/Clock.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sonavra {

// The heights of the swaying level bars, as fractions of the view's height, recomputed from
// the time alone: base + amplitude × sin(speed × t + 0.4 × i), kept within 0.7 … 0.95.
// `time` (seconds since 1 January 2001 UTC) starts at the player clock's wall time and, while
// `running`, advances on that clock about 30 times a second.
class AudioWaveLevels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int barCount READ barCount WRITE setBarCount NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList baseHeights READ baseHeightList WRITE setBaseHeightList NOTIFY inputsChanged)
    Q_PROPERTY(qreal wobbleAmplitude READ wobbleAmplitude WRITE setWobbleAmplitude NOTIFY inputsChanged)
    Q_PROPERTY(qreal wobbleSpeed READ wobbleSpeed WRITE setWobbleSpeed NOTIFY inputsChanged) // rad/s
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY levelsChanged)                     // s
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QList<qreal> levels READ levels NOTIFY levelsChanged)

public:
    static constexpr int frameInterval = 33; // ms, at most 30 redraws a second
    static constexpr qreal floor = 0.7;
    static constexpr qreal ceiling = 0.95;

    explicit AudioWaveLevels(QObject *parent = nullptr);
    ~AudioWaveLevels() override;

    // One bar's height. A bar without a base height of its own takes the last one given
    // (the floor when none is), so a short list never reads past its end.
    static qreal level(const QList<qreal> &baseHeights, int index, qreal amplitude, qreal speed, double time);

    int barCount() const { return m_barCount; }
    void setBarCount(int count);
    QList<qreal> baseHeights() const { return m_baseHeights; }
    QVariantList baseHeightList() const;
    void setBaseHeightList(const QVariantList &heights);
    void setBaseHeights(const QList<qreal> &heights);
    qreal wobbleAmplitude() const { return m_amplitude; }
    void setWobbleAmplitude(qreal amplitude);
    qreal wobbleSpeed() const { return m_speed; }
    void setWobbleSpeed(qreal speed);
    double time() const { return m_time; }
    void setTime(double seconds);
    bool running() const { return m_running; }
    void setRunning(bool running);
    QList<qreal> levels() const { return m_levels; }

signals:
    void inputsChanged();
    void levelsChanged();
    void runningChanged();

private:
    void recompute();
    void tick();

    Clock &m_clock;
    std::unique_ptr<Clock::Timer> m_timer;
    std::unique_ptr<Clock::Timer> m_spent;
    int m_barCount = 0;
    QList<qreal> m_baseHeights;
    qreal m_amplitude = 0;
    qreal m_speed = 0;
    double m_time = 0;
    bool m_running = false;
    QList<qreal> m_levels;
};

} // namespace sonavra
