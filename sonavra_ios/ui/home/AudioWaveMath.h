#pragma once

#include "ui/state/StateEnums.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace sonavra {

// The bar heights of the home screen's level display. Everything is computed in double: a
// float phase taken from the clock's seconds loses its fraction after hours of uptime and the
// wave stands still.
class AudioWaveMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AudioWaveMath(QObject *parent = nullptr);

    // How many bars fit into `width`; 0 before the first layout.
    Q_INVOKABLE static int barCount(double width, double barWidth, double barSpacing);
    // The travelling wave's phase for a time in seconds since 2001-01-01: 10 radians a
    // second, wrapping every 100 s.
    Q_INVOKABLE static double phase(double secondsSinceReference);
    // The phase now, from the system clock.
    Q_INVOKABLE static double currentPhase();
    // Whether the state draws a live row (the others lie flat at the minimum).
    Q_INVOKABLE static bool isLive(sonavra::RecordingStateEnum::Value state);
    // The n heights for one frame.
    Q_INVOKABLE static QList<double> heights(sonavra::RecordingStateEnum::Value state, const QList<qreal> &samples,
                                             int count, double componentHeight, double phase);
    static std::vector<double> barHeights(RecordingStateEnum::Value state, const std::vector<double> &samples,
                                          int count, double componentHeight, double phase);
    Q_INVOKABLE static double barOpacity(double height, double componentHeight);
    // The input level the live transcript's cursor follows: the loudest sample × 2.5, in 0…1.
    Q_INVOKABLE static double audioLevel(const QList<qreal> &samples);
};

} // namespace sonavra
