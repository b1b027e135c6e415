#pragma once
// The machine's thermal state from the CPU thermal zones in /sys/class/thermal: serious at or
// above a zone's first passive or hot trip point, critical at or above its critical one,
// nominal when there are no zones.

#include <QString>

namespace sonavocab {

enum class ThermalState { nominal, fair, serious, critical };

ThermalState thermalState(const QString& root = QStringLiteral("/sys/class/thermal"));

} // namespace sonavocab
