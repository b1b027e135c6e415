#pragma once

// Header only: the tests that use it link the language-model library, the support library does not.
#include "language-models/LLMStream.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace sonavra::test {

// A stream that has already received every piece and then ends: with failure when one is
// given, else normally.
inline LLMStream scriptedStream(const QStringList &pieces, std::exception_ptr failure = {})
{
    auto channel = std::make_shared<::sonavra::detail::LLMStreamChannel>();
    for (const QString &piece : pieces)
        channel->push(piece);
    if (failure)
        channel->fail(failure);
    else
        channel->finish();
    return LLMStream(channel);
}

} // namespace sonavra::test
