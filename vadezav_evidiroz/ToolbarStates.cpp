/*
 * Turns the app's recording state into what the dictation key and the left slot show, and gives
 * both display enums a string form. toolbarStatesFor picks the two values together in one switch,
 * so key and slot can't disagree. The functions keep no state, so the result depends on the
 * argument alone.
 */
#include "ToolbarStates.h"

namespace keyboard {

// Each assert covers just the pair it names, so a case added to both enums needs its own line
// here.
static_assert(sonavra::sameCase(ActionStateEnum::Ready, ActionState::ready));
static_assert(sonavra::sameCase(ActionStateEnum::Recording, ActionState::recording));
static_assert(sonavra::sameCase(ActionStateEnum::Working, ActionState::working));
static_assert(sonavra::sameCase(AuxiliaryStateEnum::ModeSwitcher, AuxiliaryState::modeSwitcher));
static_assert(sonavra::sameCase(AuxiliaryStateEnum::Cancel, AuxiliaryState::cancel));
static_assert(sonavra::sameCase(AuxiliaryStateEnum::Autocomplete, AuxiliaryState::autocomplete));

QString rawValue(ActionState state)
{
    switch (state) {
    case ActionState::ready:
        return QStringLiteral("ready");
    case ActionState::recording:
        return QStringLiteral("recording");
    case ActionState::working:
        return QStringLiteral("working");
    }
    // Reached just by a value outside the enum, such as a bad cast; the caller then gets a null
    // QString.
    return {};
}

QString rawValue(AuxiliaryState state)
{
    switch (state) {
    case AuxiliaryState::modeSwitcher:
        return QStringLiteral("modeSwitcher");
    case AuxiliaryState::cancel:
        return QStringLiteral("cancel");
    case AuxiliaryState::autocomplete:
        return QStringLiteral("autocomplete");
    }
    return {};
}

ToolbarStates toolbarStatesFor(sonavra::RecordingState state)
{
    using sonavra::RecordingState;
    switch (state) {
    case RecordingState::initializing:
        return {ActionState::working, AuxiliaryState::cancel};
    case RecordingState::ready:
        return {ActionState::ready, AuxiliaryState::modeSwitcher};
    case RecordingState::recording:
        return {ActionState::recording, AuxiliaryState::cancel};
    // Paused looks the same as ready, so the slot offers the mode switcher, not cancel.
    case RecordingState::paused:
        return {ActionState::ready, AuxiliaryState::modeSwitcher};
    case RecordingState::processing:
        return {ActionState::working, AuxiliaryState::cancel};
    case RecordingState::printing:
        return {ActionState::working, AuxiliaryState::cancel};
    case RecordingState::complete:
        return {ActionState::ready, AuxiliaryState::modeSwitcher};
    }
    // An out-of-range state falls back to the idle pair. No case here yields autocomplete.
    return {ActionState::ready, AuxiliaryState::modeSwitcher};
}

} // namespace keyboard
