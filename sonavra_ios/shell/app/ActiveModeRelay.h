#pragma once

#include "foundation/records/Mode.h"

#include <QObject>

#include <optional>

namespace sonavra {

class ModeManager;
class Recorder;

// Tells the recorder each time the active mode changes, with the mode it replaced, so that a
// take under way adapts to it and the new mode's voice model warms up, whichever part of the
// program changed the mode and whether or not a screen is open.
class ActiveModeRelay : public QObject
{
public:
    ActiveModeRelay(ModeManager &modes, Recorder &recorder, QObject *parent = nullptr);

    // Tells the recorder now, as after start-up, when the modes and models are known: the
    // active mode's voice model warms up.
    void tell();

private:
    ModeManager &m_modes;
    Recorder &m_recorder;
    std::optional<Mode> m_told; // the mode the recorder was last told of
};

} // namespace sonavra
