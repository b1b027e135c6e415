#pragma once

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
// `AuxiliaryState.Cancel`). QML reaches enumeration values only by names that start with a
// capital, so each mirrors its enumeration case for case, in the same order; the static checks
// in ToolbarStates.cpp keep the two from drifting apart.
namespace ActionStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ActionState)
enum Value { Ready, Recording, Working };
Q_ENUM_NS(Value)
inline Value from(ActionState state)
{
    return Value(int(state));
}
inline ActionState to(Value value)
{
    return ActionState(int(value));
}
} // namespace ActionStateEnum

namespace AuxiliaryStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuxiliaryState)
enum Value { ModeSwitcher, Cancel, Autocomplete };
Q_ENUM_NS(Value)
inline Value from(AuxiliaryState state)
{
    return Value(int(state));
}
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
