#pragma once

#include "models/Model.h"

#include <QString>

namespace sonavra {

// Which back-end transcribes a voice model.
enum class TranscriberKind { deepgram, elevenLabs, vantorLegacy, n3, sdk, cohere, whisper };

// The kind of a voice model, from its engine, its provider (compared as a whole record, host
// included; for models the maker serves, its format) and its legacy flag.
TranscriberKind kindForHost(const Model &model);

QString rawValue(TranscriberKind kind);

} // namespace sonavra
