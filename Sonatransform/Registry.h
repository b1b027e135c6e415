#pragma once
#include "Sonatransform/TextTransformer.h"
#include "Sonatransform/Transformer.h"

namespace sonatransform {
// The transformer type that serves a catalogue entry.
TransformerType registeredType(Transformer t);
} // namespace sonatransform
