/*
 * Stateless arithmetic for switches, fades, page indicators and list reordering; each function
 * works from its arguments alone.
 */
#include "ui/components/ComponentMath.h"

#include <algorithm>
#include <cmath>

namespace sonavra {

ComponentMath::ComponentMath(QObject *parent) : QObject(parent) {}

double ComponentMath::knobOffset(bool isOn, double drag, double trackWidth, double knobWidth, double inset)
{
    // Half the knob's travel: track 50, knob 26 and inset 2 give 10.
    const double half = (trackWidth - knobWidth - 2 * inset) / 2;
    return (isOn ? half : -half) + std::clamp(drag, -half, half);
}

bool ComponentMath::toggleAfterGesture(bool isOn, double translation, double lastDrag)
{
    if (std::abs(translation) < 5)
        return !isOn;
    if (!isOn && lastDrag > 10)
        return true;
    if (isOn && lastDrag < -10)
        return false;
    return isOn;
}

double ComponentMath::pivotingExponent(double pivot)
{
    // Chooses k so that 0.5^k equals the pivot: 0.25 gives k = 2, making the opacity halfway
    // 0.84375. Near 1, k is held just above 0, because pow(0, 0) is 1 and would make the first
    // entry clear; the lower limit avoids log2(0).
    if (pivot >= 0.999999)
        return 1.4426957622784505e-6;
    return -std::log2(std::max(pivot, 0.000001));
}

QList<double> ComponentMath::pivotingOpacities(double pivot)
{
    const double k = pivotingExponent(pivot);
    QList<double> out;
    out.reserve(64);
    for (int i = 0; i < 64; ++i) {
        const double t = i / 63.0;
        const double c = std::clamp(std::pow(t, k), 0.0, 1.0);
        out.append(1 - (3 * c * c - 2 * c * c * c));
    }
    return out;
}

double ComponentMath::pageFill(double subprogress, double width)
{
    return std::clamp(subprogress, 0.0, 1.0) * width;
}

int ComponentMath::moveOffset(int source, int target)
{
    return source < target ? target + 1 : target;
}

QVariantList ComponentMath::moved(const QVariantList &items, int source, int target)
{
    // Moving 0 to 2 in a, b, c, d gives b, c, a, d.
    if (source < 0 || target < 0 || source >= items.size() || target >= items.size() || source == target)
        return items;
    QVariantList out = items;
    // Moving to offset `moveOffset` and removing the original leaves the element at `target`.
    out.move(source, target);
    return out;
}

} // namespace sonavra
