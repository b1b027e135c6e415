/*
 * Passes each change of the active mode on to the recorder, together with the mode it was last
 * told of.
 */
#include "shell/app/ActiveModeRelay.h"

#include "recording/recorder/Recorder.h"
#include "shell/stores/ModeManager.h"

namespace sonavra {

ActiveModeRelay::ActiveModeRelay(ModeManager &modes, Recorder &recorder, QObject *parent)
    : QObject(parent), m_modes(modes), m_recorder(recorder)
{
    connect(&modes, &ModeManager::activeModeChanged, this, &ActiveModeRelay::tell);
}

void ActiveModeRelay::tell()
{
    // Stores the new mode before the recorder is called; on the first call the previous mode is
    // empty.
    const std::optional<Mode> previous = std::exchange(m_told, m_modes.activeMode());
    m_recorder.activeModeDidChange(previous);
}

} // namespace sonavra
