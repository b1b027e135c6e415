#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace keyboard {

// The bar meter inside the recording key: heights follow the app's live input level, with a
// slow breathing motion while no live level arrives.
namespace wave {

// The fraction of the wave's height bar i of n takes at time t (s since 2001-01-01 UTC).
double barFactor(int i, int n, float level, bool live, double t);
// The drawn height: at least 2 points (also for a height that is not a number).
double barHeight(double factor, double height);

} // namespace wave

// Feeds the QML wave: bar heights for the current level and clock, 24 times a second.
class RecordingWaveModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int barCount MEMBER m_barCount NOTIFY barCountChanged)

public:
    using LevelSource = std::function<std::pair<float, bool>()>;
    using Clock = std::function<double()>; // s since 2001-01-01 UTC

    explicit RecordingWaveModel(QObject *parent = nullptr);
    void setLevelSource(LevelSource source) { m_levelSource = std::move(source); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // One level read for the whole row.
    Q_INVOKABLE QVariantList heights(qreal height) const;

    static constexpr double redrawInterval = 1.0 / 24.0; // s

signals:
    void barCountChanged();

private:
    LevelSource m_levelSource;
    Clock m_clock;
    int m_barCount = 6;
};

} // namespace keyboard
