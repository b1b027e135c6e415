#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sonavra {

// The small sums behind the components, kept out of QML so they can be tested.
class ComponentMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ComponentMath(QObject *parent = nullptr);

    // The switch knob's offset from the track's centre: the resting end plus the drag, the
    // drag held to half the travel either way.
    Q_INVOKABLE static double knobOffset(bool isOn, double drag, double trackWidth, double knobWidth, double inset);
    // The value after a finger lifts: a movement under 5 is a tap (the value flips); off with a
    // drag past +10 turns on, on with a drag past -10 turns off; anything else keeps it.
    Q_INVOKABLE static bool toggleAfterGesture(bool isOn, double translation, double lastDrag);

    // The 64 opacities of a pivoting fade, from opaque at the start to clear at the end.
    Q_INVOKABLE static QList<double> pivotingOpacities(double pivot);
    static double pivotingExponent(double pivot);

    // The width of the progress fill inside the current page's pill.
    Q_INVOKABLE static double pageFill(double subprogress, double width);

    // Where a dragged item lands when the finger enters the item at `target`: the move offset
    // (target + 1 when moving down, else target) of a one-element move.
    Q_INVOKABLE static int moveOffset(int source, int target);
    // The list with the element at `source` moved to stand at `target`; unchanged when either
    // index is outside the list.
    Q_INVOKABLE static QVariantList moved(const QVariantList &items, int source, int target);
};

} // namespace sonavra
