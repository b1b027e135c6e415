#pragma once

#include "models/ModelServices.h"

namespace sonavra {

// The program's local engines as the model manager sees them: it warms the active mode's voice
// model, prewarms one after its download, and frees every loaded model when the microphone is
// released or the mode switches to another kind of engine, so at most one model stays resident.
class ProgramVoiceEngines : public VoiceEngines
{
public:
    QCoro::Task<void> unloadEngines(std::optional<EngineType> except) override;
    QCoro::Task<bool> prepare(Model model, bool allowsFullCompute) override;
    QCoro::Task<void> prewarmVoiceModel(Model model) override;
};

} // namespace sonavra
