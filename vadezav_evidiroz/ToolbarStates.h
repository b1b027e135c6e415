#pragma once

#include "foundation/records/RecordingState.h"

#include <QObject>
#include <QString>

#include <optional>

namespace keyboard {

Q_NAMESPACE

// What the dictation key shows.
enum class ActionState { ready, recording, working };
Q_ENUM_NS(ActionState)

// What the toolbar's left slot shows.
enum class AuxiliaryState { modeSwitcher, cancel, autocomplete };
Q_ENUM_NS(AuxiliaryState)

QString rawValue(ActionState state);
std::optional<ActionState> actionStateFromRawValue(const QString &raw);
QString rawValue(AuxiliaryState state);

// The key and slot for the app's recording state.
struct ToolbarStates
{
    ActionState action;
    AuxiliaryState auxiliary;
};
ToolbarStates toolbarStatesFor(sonavra::RecordingState state);

} // namespace keyboard
