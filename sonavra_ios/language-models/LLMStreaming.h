#pragma once

#include "language-models/LLMStream.h"
#include "models/Model.h"

#include <QString>

namespace sonavra {

// A language-model client: one streaming call per completion. The call returns at once; the
// request runs behind the stream, which ends with an LLMError for a non-success answer, the
// transport's error, or CancelledError once the consumer cancelled.
class LLMStreaming
{
public:
    virtual ~LLMStreaming() = default;
    virtual LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const = 0;
};

} // namespace sonavra
