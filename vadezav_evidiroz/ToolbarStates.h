#pragma once

#include "foundation/qml/QmlEnum.h"
#include "foundation/records/RecordingState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace keyboard {

// What the dictation key shows.
enum class ActionState { ready, recording, working };

// What the toolbar's left slot shows.
enum class AuxiliaryState { modeSwitcher, cancel, autocomplete };

// The two states as the keyboard's QML reads them (`ActionState.Recording`,
// `AuxiliaryState.Cancel`), each mirrored as QmlEnum.h shows; the static checks in
// ToolbarStates.cpp keep the two from drifting apart.
namespace ActionStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ActionState)
enum Value { Ready, Recording, Working };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(ActionState)
} // namespace ActionStateEnum

namespace AuxiliaryStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuxiliaryState)
enum Value { ModeSwitcher, Cancel, Autocomplete };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(AuxiliaryState)
} // namespace AuxiliaryStateEnum

QString rawValue(ActionState state);
QString rawValue(AuxiliaryState state);

// The key and slot for the app's recording state.
struct ToolbarStates
{
    ActionState action;
    AuxiliaryState auxiliary;
};
ToolbarStates toolbarStatesFor(sonavra::RecordingState state);

} // namespace keyboard
